/*
 * Turns an exception into a class name and a message, reconnects the database when the message
 * speaks of a deadlock, appends a record to the log and then shows the message in a dialog. Both
 * ReportarErro overloads reduce their argument to a Descricao and meet in reportar, which writes
 * through GravarLogErro. The steps swallow their own exceptions, so a failed one does not keep the
 * later ones from running. A record is built in memory as UTF-8 and converted to Windows-1252 just
 * before it is written.
 */
#include "plugin/errorlog.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

#include "base/win1252.h"
#include "db/connection.h"
#include "db/error.h"
#include "forms/dialogs.h"

namespace zmv::plugin {
namespace {

constexpr std::string_view kFimDeLinha = "\r\n";
constexpr std::string_view kMensagemDesconhecida = "Erro desconhecido";
constexpr std::string_view kClasseDesconhecida = "Exceção desconhecida";

// The text with each of its line breaks as CR LF.
void acrescentarComFimDeLinha(std::string& saida, std::string_view texto) {
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\r') {
            saida += kFimDeLinha;
            // The LF of a CR LF pair is skipped, or the pair would come out as two breaks:
            // "a\r\nb" stays as it is, while "a\n\rb" counts as two breaks.
            if (i + 1 < texto.size() && texto[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '\n') {
            saida += kFimDeLinha;
        } else {
            saida += c;
        }
    }
}

void acrescentarLinha(std::string& saida, std::string_view rotulo, std::string_view valor) {
    saida += rotulo;
    acrescentarComFimDeLinha(saida, valor);
    saida += kFimDeLinha;
}

// write may take fewer bytes than asked, so the loop goes on from the count already written. An
// interrupted call is repeated; another error gives false and leaves in the file what was written
// before it.
bool escreverTudo(int fd, const std::string& bytes) {
    std::size_t escritos = 0;
    while (escritos < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + escritos, bytes.size() - escritos);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        escritos += static_cast<std::size_t>(n);
    }
    return true;
}

// Owns a file descriptor and closes it on the way out of the scope, also when an exception leaves
// it. Copying is deleted because two owners would close the same number twice, the second time
// perhaps a file opened since.
class Descritor {
  public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string nomeDemangled(const std::type_info& tipo) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. When it fails,
    // the raw type name is used instead.
    const std::unique_ptr<char, void (*)(void*)> nome(
        abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && nome) {
        return nome.get();
    }
    return tipo.name();
}

std::string nomeDaClasse(const std::exception& e) {
    // typeid on a reference to a polymorphic class gives the type of the object itself, so a
    // std::out_of_range passed as std::exception keeps its own name.
    std::string nome = nomeDemangled(typeid(e));
    if (const auto* erroDoBanco = dynamic_cast<const db::Error*>(&e)) {
        nome += " (";
        nome += db::nomeDoTipo(erroDoBanco->kind());
        nome += ")";
    }
    return nome;
}

struct Descricao {
    std::string classe;
    std::string mensagem;
};

Descricao descrever(const std::exception_ptr& erro) {
    // std::rethrow_exception must not be given an empty pointer. An empty one goes straight to the
    // fallback texts, where a thrown value that is not a std::exception also ends.
    if (erro) {
        try {
            std::rethrow_exception(erro);
        } catch (const std::exception& e) {
            return {nomeDaClasse(e), e.what()};
        } catch (...) {
        }
    }
    return {std::string(kClasseDesconhecida), std::string(kMensagemDesconhecida)};
}

void reportar(const Descricao& erro, db::Connection& conexao, std::string_view controleComFoco,
              std::string_view tituloDoModulo, const std::filesystem::path& pastaDoLog,
              forms::Dialogos& dialogos, const Relogio& relogio) noexcept {
    // A deadlock leaves the attachment in a state the next action should not
    // inherit. Should the way out fail as well, it is logged after the error
    // that led to it.
    std::optional<Descricao> falhaAoReconectar;
    // The message decides, not the error's kind: a lock conflict whose text lacks the word leaves
    // the connection alone.
    if (erro.mensagem.find("deadlock") != std::string::npos) {
        try {
            conexao.reconnect();
        } catch (...) {
            // Describing the failure allocates strings and may itself throw. falhaAoReconectar
            // then stays empty and just the original error is logged.
            try {
                falhaAoReconectar = descrever(std::current_exception());
            } catch (...) {
            }
        }
    }

    const auto gravar = [&](const Descricao& d) noexcept {
        try {
            // Calling an empty std::function would throw, hence the fallback to the local time.
            // The clock is read for each record; if it throws, that record is lost but the dialog
            // still follows.
            GravarLogErro(pastaDoLog, d.mensagem, d.classe, controleComFoco, tituloDoModulo,
                          relogio ? relogio() : base::agora());
        } catch (...) {
        }
    };
    gravar(erro);
    if (falhaAoReconectar) {
        gravar(*falhaAoReconectar);
    }

    try {
        // The dialog gets the message with its line breaks as they came; they become CR LF in the
        // log alone.
        std::string texto = erro.mensagem;
        texto += "\r\r";
        texto += kConselho;
        dialogos.informacao(tituloDoModulo, texto);
    } catch (...) {
    }
}

}  // namespace

void GravarLogErro(const std::filesystem::path& pasta, std::string_view mensagem,
                   std::string_view nomeDaClasse, std::string_view controleComFoco,
                   std::string_view tituloDoModulo, const base::DateTime& quando) noexcept {
    try {
        const std::string caminho = (pasta / kArquivoDeLog).string();
        // Creating with O_EXCL tells a new file from one that was there,
        // with no gap between looking and opening.
        bool novo = true;
        // With O_APPEND each write goes to the current end of the file, even if another process
        // has added to it since the open.
        int fd = ::open(caminho.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Errors other than EEXIST, such as a missing folder, leave fd negative. The second open
        // has no O_CREAT: if the file vanished in between, the record is lost rather than a new
        // file started with the wrong heading.
        if (fd < 0 && errno == EEXIST) {
            novo = false;
            fd = ::open(caminho.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        }
        if (fd < 0) {
            return;
        }
        const Descritor arquivo(fd);

        std::string registro;
        if (novo) {
            registro += std::string(62, '=');
            registro += kFimDeLinha;
            registro += kFimDeLinha;
        } else {
            registro += kFimDeLinha;
            registro += std::string(62, '-');
            registro += kFimDeLinha;
            registro += kFimDeLinha;
        }
        // The labels are equally wide in characters, not in UTF-8 bytes: "Descrição" takes 11
        // bytes here and 9 in the file, so the values line up once converted.
        acrescentarLinha(registro, "DATA/HORA............: ", base::formatarDataHora(quando));
        acrescentarLinha(registro, "Tipo de Erro.........: ", nomeDaClasse);
        acrescentarLinha(registro, "Descrição............: ", mensagem);
        acrescentarLinha(registro, "Objeto com foco......: ", controleComFoco);
        acrescentarLinha(registro, "Módulo...............: ", tituloDoModulo);
        registro += kFimDeLinha;

        // One write of the whole record: a failure midway is as lost as the
        // rest, and there is nobody to tell.
        escreverTudo(arquivo.get(), base::paraWin1252(registro));
    } catch (...) {
    }
}

void GravarLogErro(const std::filesystem::path& pasta, std::string_view mensagem,
                   std::string_view nomeDaClasse, std::string_view controleComFoco,
                   std::string_view tituloDoModulo) noexcept {
    base::DateTime quando;
    try {
        // If the clock fails, the record is still written, with the default value of quando.
        quando = base::agora();
    } catch (...) {
    }
    GravarLogErro(pasta, mensagem, nomeDaClasse, controleComFoco, tituloDoModulo, quando);
}

std::string nomeDaClasseDoErro(const std::exception_ptr& erro) {
    return descrever(erro).classe;
}

void ReportarErro(const std::exception_ptr& erro, db::Connection& conexao,
                  std::string_view controleComFoco, std::string_view tituloDoModulo,
                  const std::filesystem::path& pastaDoLog, forms::Dialogos& dialogos,
                  const Relogio& relogio) noexcept {
    // descrever builds strings and may throw before reportar is entered; an exception leaving a
    // noexcept function would end the program.
    try {
        reportar(descrever(erro), conexao, controleComFoco, tituloDoModulo, pastaDoLog, dialogos,
                 relogio);
    } catch (...) {
    }
}

void ReportarErro(const std::exception& erro, db::Connection& conexao,
                  std::string_view controleComFoco, std::string_view tituloDoModulo,
                  const std::filesystem::path& pastaDoLog, forms::Dialogos& dialogos,
                  const Relogio& relogio) noexcept {
    try {
        reportar({nomeDaClasse(erro), erro.what()}, conexao, controleComFoco, tituloDoModulo,
                 pastaDoLog, dialogos, relogio);
    } catch (...) {
    }
}

}  // namespace zmv::plugin
