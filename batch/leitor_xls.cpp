/*
 * Encodes cells as tagged records and decodes them into an in-memory worksheet, with a child
 * process between the two steps. The writers append to a string, and abaDosRegistros walks such a
 * string with a cursor that throws at any shortfall. abaDeOutroProcesso starts the reader with its
 * output on a pipe, gathers the bytes until the stream ends or time runs out, reaps the child, and
 * decodes only after an exit with code 0.
 */
#include "batch/leitor_xls.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/paths.h"
#include "batch/aba_em_memoria.h"

extern char** environ;

namespace zmv::batch {
namespace {

// The largest worksheet any spreadsheet format holds.
constexpr std::uint32_t kMaiorLinha = 1048576;
constexpr std::uint32_t kMaiorColuna = 16384;

// Shifting puts the low byte first whatever the machine's byte order: 258 (0x0102) becomes the
// bytes 02 01 00 00.
void u32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
    }
}

void texto(std::string& s, std::string_view t) {
    u32(s, static_cast<std::uint32_t>(t.size()));
    s.append(t);
}

// Reads the records front to back; any shortfall is a damaged stream.
class Leitura {
  public:
    Leitura(std::string_view dados, const std::filesystem::path& caminho)
        : resto_(dados), caminho_(caminho) {}

    bool fim() const { return resto_.empty(); }
    char letra() { return static_cast<char>(bytes(1)[0]); }
    // Starts from the last byte, the most significant, so 02 01 00 00 gives 258 again. The
    // unsigned char cast keeps a byte above 0x7F from spreading its sign into the higher bits.
    std::uint32_t u32() {
        const std::string_view b = bytes(4);
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
        }
        return v;
    }
    // memcpy is used because the eight bytes may stand at any alignment. They are not swapped, so
    // writer and reader must share one layout of double, as gravarCelula copies it raw.
    double real() {
        const std::string_view b = bytes(8);
        double v = 0;
        std::memcpy(&v, b.data(), sizeof v);
        return v;
    }
    // bytes() checks the length before the string is built, so a damaged length of 4294967295 ends
    // in danificado() and not in a huge allocation.
    std::string texto() {
        const std::uint32_t n = u32();
        return std::string(bytes(n));
    }
    [[noreturn]] void danificado() const {
        throw ErroDePlanilha("Não foi possível ler a planilha " + caminho_.string() +
                             ": a leitura do arquivo .xls foi interrompida");
    }

  private:
    // The letter, integer, double and text readers all take their bytes here, so this one check
    // keeps them inside the records. The view points into the caller's buffer and is valid only as
    // long as that is.
    std::string_view bytes(std::size_t n) {
        if (resto_.size() < n) {
            danificado();
        }
        const std::string_view b = resto_.substr(0, n);
        resto_.remove_prefix(n);
        return b;
    }

    std::string_view resto_;
    // Kept by reference: the path must outlive this object.
    const std::filesystem::path& caminho_;
};

// A descriptor closed on every way out.
class Descritor {
  public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() { fechar(); }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int fd() const { return fd_; }
    // Can run early and again from the destructor. The -1 marks the descriptor as closed; without
    // it the second call could close a number the system has since given to another file.
    void fechar() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_;
};

// Ties the spawn actions to a scope, so they are also destroyed when starting the reader throws.
// Copying is off because two objects would destroy the same actions.
class AcoesDoFilho {
  public:
    AcoesDoFilho() { posix_spawn_file_actions_init(&acoes_); }
    ~AcoesDoFilho() { posix_spawn_file_actions_destroy(&acoes_); }
    AcoesDoFilho(const AcoesDoFilho&) = delete;
    AcoesDoFilho& operator=(const AcoesDoFilho&) = delete;
    posix_spawn_file_actions_t* get() { return &acoes_; }

  private:
    posix_spawn_file_actions_t acoes_{};
};

}  // namespace

// An empty cell writes no record; its absence is what tells the other side it is empty. A number
// cell takes 18 bytes: the letter C, 4 for the row, 4 for the column, the letter N and 8 for the
// double.
void gravarCelula(std::string& saida, int linha, int coluna, const ValorCelula& valor) {
    if (std::holds_alternative<std::monostate>(valor)) {
        return;
    }
    saida.push_back('C');
    u32(saida, static_cast<std::uint32_t>(linha));
    u32(saida, static_cast<std::uint32_t>(coluna));
    if (const auto* d = std::get_if<double>(&valor)) {
        saida.push_back('N');
        std::array<char, sizeof(double)> b{};
        std::memcpy(b.data(), d, sizeof *d);
        saida.append(b.data(), b.size());
    } else {
        saida.push_back('T');
        texto(saida, std::get<std::string>(valor));
    }
}

void gravarErro(std::string& saida, std::string_view mensagem) {
    saida.push_back('E');
    texto(saida, mensagem);
}

void gravarFim(std::string& saida) {
    saida.push_back('F');
}

std::unique_ptr<Aba> abaDosRegistros(std::string_view registros,
                                     const std::filesystem::path& caminho) {
    auto aba = std::make_unique<detail::AbaEmMemoria>();
    Leitura r(registros, caminho);
    while (true) {
        if (r.fim()) {
            r.danificado();  // no end record: the reader stopped midway
        }
        switch (r.letra()) {
            case 'C': {
                const std::uint32_t linha = r.u32();
                const std::uint32_t coluna = r.u32();
                // Tested while still unsigned: a negative row written by gravarCelula arrives as a
                // huge number and is refused here, and the casts to int below stay in range.
                if (linha < 1 || linha > kMaiorLinha || coluna < 1 || coluna > kMaiorColuna) {
                    r.danificado();
                }
                const char tipo = r.letra();
                if (tipo == 'N') {
                    aba->definir(static_cast<int>(linha), static_cast<int>(coluna), r.real());
                } else if (tipo == 'T') {
                    aba->definir(static_cast<int>(linha), static_cast<int>(coluna), r.texto());
                } else {
                    r.danificado();
                }
                break;
            }
            case 'E':
                // An error record may follow cells that were already sent; the sheet built so far
                // is dropped with the exception, so no partial worksheet gets out.
                throw ErroDePlanilha(r.texto());
            case 'F':
                // Bytes after the end record mean a damaged stream, even though the cells before
                // it were readable.
                if (!r.fim()) {
                    r.danificado();
                }
                return aba;
            default:
                r.danificado();
        }
    }
}

std::unique_ptr<Aba> abrirComFreexl(const std::filesystem::path& caminho, int aba) {
    // The reader is looked for beside the running executable, not through PATH.
    return abaDeOutroProcesso(base::pastaDoExecutavel() / "zmv-leitor-xls", caminho, aba,
                              kTempoDoLeitorXls);
}

std::unique_ptr<Aba> abaDeOutroProcesso(const std::filesystem::path& leitor,
                                        const std::filesystem::path& caminho, int aba,
                                        std::chrono::milliseconds tempo) {
    // These strings own the characters the argument array points to, so they must live until
    // posix_spawn has returned.
    const std::string programa = leitor.string();
    const std::string arquivo = caminho.string();
    const std::string numeroDaAba = std::to_string(aba);
    const auto falha = [&arquivo](const std::string& porque) {
        return ErroDePlanilha("Não foi possível ler a planilha " + arquivo + ": " + porque);
    };

    // Close-on-exec keeps both ends out of other programs started meanwhile. The copy that dup2
    // places on the child's standard output does not inherit the flag, so it survives the exec.
    std::array<int, 2> cano{};
    if (::pipe2(cano.data(), O_CLOEXEC) != 0) {
        throw falha(std::string("o leitor de .xls não pôde ser iniciado (") + std::strerror(errno) +
                    ")");
    }
    Descritor leitura(cano[0]);
    Descritor escrita(cano[1]);
    AcoesDoFilho acoes;
    posix_spawn_file_actions_adddup2(acoes.get(), escrita.fd(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(acoes.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Actions run in the order they were added: this one must follow the dup2, or the pipe's end
    // would be closed before it was copied. Standard error stays shared with this process.
    posix_spawn_file_actions_addclosefrom_np(acoes.get(), STDERR_FILENO + 1);
    // The file's name is an argument of its own, never read by a shell.
    std::vector<char*> argumentos = {const_cast<char*>(programa.c_str()),
                                     const_cast<char*>(arquivo.c_str()),
                                     const_cast<char*>(numeroDaAba.c_str()), nullptr};
    pid_t filho = 0;
    const int erro =
        ::posix_spawn(&filho, programa.c_str(), acoes.get(), nullptr, argumentos.data(), environ);
    // Must come before the reading loop: while this process holds a write end, the pipe never
    // reports its end and the loop would run until the time limit.
    escrita.fechar();
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (erro != 0) {
        throw falha("o leitor de .xls (" + programa + ") não pôde ser iniciado (" +
                    std::strerror(erro) + ")");
    }

    std::string saida;
    bool passouDoTempo = false;
    // A fixed deadline on the steady clock: the time left is worked out anew on each pass, so
    // neither interrupted calls nor a slow trickle of data extend it, and changing the system's
    // clock has no effect.
    const auto limite = std::chrono::steady_clock::now() + tempo;
    std::array<char, 65536> bloco{};
    while (true) {
        const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(
            limite - std::chrono::steady_clock::now());
        if (falta.count() <= 0) {
            passouDoTempo = true;
            break;
        }
        pollfd p{leitura.fd(), POLLIN, 0};
        const int pronto = ::poll(&p, 1, static_cast<int>(falta.count()));
        if (pronto < 0 && errno == EINTR) {
            continue;
        }
        if (pronto <= 0) {
            passouDoTempo = pronto == 0;
            break;
        }
        const ssize_t n = ::read(leitura.fd(), bloco.data(), bloco.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        saida.append(bloco.data(), static_cast<std::size_t>(n));
    }
    // Killing comes before waitpid, which would otherwise wait for a hung child. The wait follows
    // in either case, so that no zombie is left.
    if (passouDoTempo) {
        ::kill(filho, SIGKILL);
    }
    int estado = 0;
    while (::waitpid(filho, &estado, 0) < 0 && errno == EINTR) {
    }
    // Asked before the signal test, since a child killed above also ended by a signal and would be
    // reported as a damaged file.
    if (passouDoTempo) {
        throw falha(
            "a leitura do arquivo .xls passou de " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(tempo).count()) +
            " segundos e foi interrompida");
    }
    if (WIFSIGNALED(estado)) {
        throw falha("o arquivo .xls está danificado (o leitor parou com o sinal " +
                    std::to_string(WTERMSIG(estado)) + ")");
    }
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        throw falha("o arquivo .xls está danificado (o leitor terminou com o código " +
                    std::to_string(WIFEXITED(estado) ? WEXITSTATUS(estado) : -1) + ")");
    }
    return abaDosRegistros(saida, caminho);
}

}  // namespace zmv::batch
