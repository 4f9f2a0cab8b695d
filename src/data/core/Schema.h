#pragma once

class Database;

// Creates the application's objects (and, for development, simple versions of the
// tax administration system's tables) in a new database.
namespace Schema {
void createApplicationObjects(Database &db);
void createDevelopmentTables(Database &db);
}
