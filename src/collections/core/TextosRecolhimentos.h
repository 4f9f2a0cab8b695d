/*
 * Fixed Portuguese messages for the payments consultation, the movement summary and their
 * command-line forms. They come in three groups: CNPJ and period checks, date-range checks, and
 * PDF output. Being inline const, each message is a single object shared across translation units.
 */
#pragma once

#include <QString>

// What the payments consultation, the movement summary and their commands say.
namespace TextosRecolhimentos {
inline const QString CnpjInvalido = QStringLiteral("CNPJ inválido.");
inline const QString EmpresaNaoCadastrada = QStringLiteral("Não há empresa cadastrada com este CNPJ.");
inline const QString InformeCnpj = QStringLiteral("É necessário informar o CNPJ da empresa.");
inline const QString InformePeriodoInicial = QStringLiteral("É necessário informar o período inicial.");
inline const QString InformePeriodoFinal = QStringLiteral("É necessário informar o período final.");
inline const QString PeriodoFinalMenor = QStringLiteral("O período final não pode ser menor que o período inicial.");
inline const QString NenhumNoPeriodo = QStringLiteral("Nenhum registro encontrado no período informado.");

// These four, together with DataFinalInferior, match the order in which ResumoMovimento::validar
// refuses a range.
inline const QString InformeDataInicial = QStringLiteral("É necessário informar a data inicial.");
inline const QString DataInicialInvalida = QStringLiteral("Data inicial inválida.");
inline const QString InformeDataFinal = QStringLiteral("É necessário informar a data final.");
inline const QString DataFinalInvalida = QStringLiteral("Data final inválida.");
inline const QString DataFinalInferior = QStringLiteral("Data final não pode ser inferior à data inicial.");
// ResumoMovimento::mensagemSemMovimento returns this one.
inline const QString NenhumMovimento = QStringLiteral("Nenhum movimento encontrado nesse período.");

inline const QString InformePdf = QStringLiteral("Informe o arquivo a gerar (--pdf ARQUIVO).");
// The path is inserted exactly as given, followed by a closing period.
inline QString naoGravou(const QString &arquivo)
{
    return QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(".");
}
}
