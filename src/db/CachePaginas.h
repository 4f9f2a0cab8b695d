#pragma once

class Database;

// The page cache (8 KB pages) the program writes into the header of a database it creates
// and of one it opens that still leaves it to the engine's default (2,048 pages, 16 MB):
// imports insert into the movement indexes in random key order, and with the default
// cache a table of two million movements sends most inserts back to the disk. Chosen by
// measurement (README, "Page cache"): 256 MB, a fraction of an office desktop's memory.
// The embedded engine sizes the cache when the first attachment opens the file; a cache
// asked for in the connection parameters is ignored by it.
namespace CachePaginas {

inline constexpr int Paginas = 32768;

// The pages of cache the engine gave this database now.
int emUso(const Database &db);
// The number the header asks for (0: the engine's default).
int noCabecalho(const Database &db);

}
