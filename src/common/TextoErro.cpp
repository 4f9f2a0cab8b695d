/*
 * Gives an error's text for the user: its what() read as UTF-8, or a fixed message when the error
 * is no std::exception.
 */
#include "common/TextoErro.h"

QString textoDoErro(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

QString textoDoErro(std::exception_ptr erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception &e) {
        return textoDoErro(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}
