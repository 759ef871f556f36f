#pragma once
// The error reporter: every exception that leaves an event handler of the
// worksheet ends here. It is appended to ZMVError.log and shown to the clerk
// with the fixed advice line; a deadlock also gets the working connection a
// fresh attachment, so that the next action does not run into it again.
//
// ZMVError.log is Windows-1252 text with CR LF line ends. It only grows:
//
//   ==============================================================   (new file only)
//                                                                    (new file only)
//                                                                    (later records)
//   --------------------------------------------------------------   (later records)
//                                                                    (later records)
//   DATA/HORA............: 22/12/2025 19:31:05
//   Tipo de Erro.........: zmv::db::Error (lock-conflict)
//   Descrição............: lock conflict on no wait transaction
//   Objeto com foco......: eCodigo
//   Módulo...............: Cálculo de Preços
//
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/datetime.h"

namespace zmv::db {
class Connection;
}
namespace zmv::forms {
class Dialogos;
}

namespace zmv::plugin {

inline constexpr std::string_view kArquivoDeLog = "ZMVError.log";
inline constexpr std::string_view kConselho =
    "Para mais informações fale com o Administrador do Sistema";

// The clock the records are stamped with; base::agora outside tests.
using Relogio = std::function<base::DateTime()>;

// Appends one record to pasta/ZMVError.log. The texts are UTF-8 and are
// written as Windows-1252. Line breaks inside a text ("\n", "\r\n" or a lone
// "\r", as the database client's multi-line messages have them) are written
// as CR LF, so every line of the message is a line of the file and the file
// keeps one line-end convention; nothing else of the text is changed.
// A file that exists (even empty) gets the separator of a later record.
// Never throws: when the record cannot be written (folder missing, not a
// folder, not writable) it is lost and nothing is reported.
void GravarLogErro(const std::filesystem::path& pasta, std::string_view mensagem,
                   std::string_view nomeDaClasse, std::string_view controleComFoco,
                   std::string_view tituloDoModulo, const base::DateTime& quando) noexcept;
// The same, stamped with the local time now.
void GravarLogErro(const std::filesystem::path& pasta, std::string_view mensagem,
                   std::string_view nomeDaClasse, std::string_view controleComFoco,
                   std::string_view tituloDoModulo) noexcept;

// What the log's "Tipo de Erro" line says about an error: the run-time type
// name ("std::out_of_range"); for a database error also its kind
// ("zmv::db::Error (lock-conflict)"); "Exceção desconhecida" for anything
// thrown that is not a std::exception (and for an empty pointer).
std::string nomeDaClasseDoErro(const std::exception_ptr& erro);

// Handles an exception that escaped an event handler:
//  1. `controleComFoco` is the name of the worksheet's focused control, empty
//     when none has the focus (the caller reads it before calling);
//  2. a message containing "deadlock" (lower case, anywhere) makes the
//     working connection drop its attachment and attach again
//     (Connection::reconnect);
//  3. the record is appended to pastaDoLog/ZMVError.log;
//  4. an information dialog titled with the worksheet's caption shows the
//     message, two carriage returns and the advice line.
// When the reconnection itself fails, the original error is still logged and
// shown as above; the reconnection's failure follows it in the log as a
// record of its own, and the dialog shows only the original error (the next
// action will report the dead connection if it is still dead).
// Never throws.
void ReportarErro(const std::exception_ptr& erro, db::Connection& conexao,
                  std::string_view controleComFoco, std::string_view tituloDoModulo,
                  const std::filesystem::path& pastaDoLog, forms::Dialogos& dialogos,
                  const Relogio& relogio = base::agora) noexcept;
void ReportarErro(const std::exception& erro, db::Connection& conexao,
                  std::string_view controleComFoco, std::string_view tituloDoModulo,
                  const std::filesystem::path& pastaDoLog, forms::Dialogos& dialogos,
                  const Relogio& relogio = base::agora) noexcept;

}  // namespace zmv::plugin
