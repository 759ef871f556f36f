#pragma once
// A worksheet read from the top down while its rows are walked. The reader
// runs on a thread of its own and hands over whole rows, in ascending order,
// into a window of a few rows; a row is let go as soon as a later row is
// asked for, and the reader waits while the window is full. So the memory of
// a reading is the window, whatever the number of rows.
//
// Cells are asked for row by row: any cell of the row last asked for, or of
// a later row; a cell of an earlier row is an error (ErroDePlanilha), never
// a value that may be wrong. The reader's own error is what the first cell
// after the last row it handed over throws.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "batch/planilha.h"

namespace zmv::batch::detail {

// One row as the reader hands it over: the cells that hold a value, with
// their column (1-based). When a column comes twice, the later value counts.
struct LinhaLida {
    int numero = 0;
    std::vector<std::pair<int, ValorCelula>> celulas;
};

// Thrown on the reader's thread by Remessa::entregar once the worksheet is
// closed: the reading unwinds and the thread ends. Not an error.
struct LeituraInterrompida {};

// The reader's side of the window.
class Remessa {
  public:
    virtual ~Remessa() = default;
    // Hands over a complete row; its number must be above every row handed
    // over before (ErroDePlanilha otherwise). Waits while the window is
    // full; throws LeituraInterrompida once the worksheet is closed.
    virtual void entregar(LinhaLida linha) = 0;
    // The worksheet was closed: the reader should stop at once.
    virtual bool interrompida() const = 0;
};

class AbaEmOrdem final : public Aba {
  public:
    static constexpr std::size_t kJanela = 64;

    // `ler` runs on the reader's thread, handing every row over; whatever it
    // throws (but LeituraInterrompida) is the reading's error.
    AbaEmOrdem(int ultimaLinha, std::function<void(Remessa&)> ler, std::size_t janela = kJanela);
    // Stops the reader wherever it is and waits for its thread to end.
    ~AbaEmOrdem() override;
    AbaEmOrdem(const AbaEmOrdem&) = delete;
    AbaEmOrdem& operator=(const AbaEmOrdem&) = delete;

    ValorCelula valor(std::string_view referencia) const override;
    int ultimaLinha() const override { return ultimaLinha_; }

  private:
    class Lado final : public Remessa {
      public:
        explicit Lado(AbaEmOrdem& aba) : aba_(aba) {}
        void entregar(LinhaLida linha) override;
        bool interrompida() const override { return aba_.parar_.load(); }

      private:
        AbaEmOrdem& aba_;
    };

    const int ultimaLinha_;
    const std::size_t tamanhoJanela_;
    mutable std::mutex m_;
    mutable std::condition_variable mudou_;
    mutable std::deque<LinhaLida> janela_;
    mutable int pedida_ = 0;     // the row last asked for
    mutable int esperada_ = 0;   // the row the import waits for; 0: none
    int entregue_ = 0;           // the last row handed over
    bool leitorEspera_ = false;  // the reader waits for room in the window
    bool fim_ = false;           // the reader's thread has ended
    std::exception_ptr erro_;
    std::atomic<bool> parar_{false};
    Lado lado_{*this};
    std::thread leitor_;
};

}  // namespace zmv::batch::detail
