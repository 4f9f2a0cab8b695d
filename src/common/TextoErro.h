#pragma once

#include <QString>
#include <exception>

// The text an error shows the user. Every error of this program (database refusal,
// conversion, file, users file) carries its message as UTF-8 in what(), so one
// function serves the error report, simples-cli and the export's failure message.
QString textoDoErro(const std::exception &e);
// For a catch (...) that keeps the error to report it later.
QString textoDoErro(std::exception_ptr erro);
