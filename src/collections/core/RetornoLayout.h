#pragma once

// Where each value sits in a line of a collection return file: 1-based start and length.
// Everything else in a line is ignored; no record-type code is checked.
namespace RetornoLayout {

struct Campo
{
    int inicio;
    int tamanho;
};

// Header (first line).
inline constexpr Campo CabAnoGeracao{30, 4};
inline constexpr Campo CabMesGeracao{34, 2};
inline constexpr Campo CabDiaGeracao{36, 2};
inline constexpr Campo CabNroRemessa{38, 6};
inline constexpr Campo CabBancoArrec{76, 3};

// Detail lines (second to N+1-th).
inline constexpr Campo DetAnoArrec{10, 4};
inline constexpr Campo DetMesArrec{14, 2};
inline constexpr Campo DetDiaArrec{16, 2};
inline constexpr Campo DetAnoVencto{18, 4};
inline constexpr Campo DetMesVencto{22, 2};
inline constexpr Campo DetDiaVencto{24, 2};
inline constexpr Campo DetCnpj{75, 14};
inline constexpr Campo DetAno{101, 4};
inline constexpr Campo DetMes{105, 2};
inline constexpr Campo DetPrincipal{107, 17};
inline constexpr Campo DetMulta{124, 17};
inline constexpr Campo DetJuros{141, 17};
inline constexpr Campo DetVrAut{205, 17};
inline constexpr Campo DetNroAut{222, 23};
inline constexpr Campo DetBanco{245, 3};
inline constexpr Campo DetAgencia{248, 4};
inline constexpr Campo DetNroGuia{462, 17};
inline constexpr int TamanhoDetalhe = 478;

// Trailer (last line).
inline constexpr Campo TrlQtLinhas{10, 6};
inline constexpr Campo TrlTotal{16, 17};

}
