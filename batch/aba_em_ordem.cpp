#include "batch/aba_em_ordem.h"

#include <string>

namespace zmv::batch::detail {

AbaEmOrdem::AbaEmOrdem(int ultimaLinha, std::function<void(Remessa&)> ler, std::size_t janela)
    : ultimaLinha_(ultimaLinha), tamanhoJanela_(janela == 0 ? 1 : janela) {
    leitor_ = std::thread([this, ler = std::move(ler)] {
        std::exception_ptr erro;
        try {
            ler(lado_);
        } catch (const LeituraInterrompida&) {
            // closed: nobody waits for the rest
        } catch (...) {
            erro = std::current_exception();
        }
        const std::lock_guard trava(m_);
        erro_ = erro;
        fim_ = true;
        mudou_.notify_all();
    });
}

AbaEmOrdem::~AbaEmOrdem() {
    {
        const std::lock_guard trava(m_);
        parar_ = true;
        mudou_.notify_all();
    }
    leitor_.join();
}

void AbaEmOrdem::Lado::entregar(LinhaLida linha) {
    AbaEmOrdem& a = aba_;
    std::unique_lock trava(a.m_);
    if (linha.numero <= a.entregue_) {
        throw ErroDePlanilha("As linhas da planilha não estão em ordem: a linha " +
                             std::to_string(linha.numero) + " vem depois da linha " +
                             std::to_string(a.entregue_));
    }
    if (a.janela_.size() >= a.tamanhoJanela_) {
        // Full: the reader waits until half the window is free, not for
        // each row, so that the two threads do not take turns row by row.
        a.leitorEspera_ = true;
        a.mudou_.wait(trava, [&] { return a.parar_ || a.janela_.size() <= a.tamanhoJanela_ / 2; });
        a.leitorEspera_ = false;
    }
    if (a.parar_) {
        throw LeituraInterrompida{};
    }
    a.entregue_ = linha.numero;
    // A row above the one last asked for is never asked for again.
    if (linha.numero >= a.pedida_) {
        a.janela_.push_back(std::move(linha));
    }
    // The import waits for a row: it is woken once the row is there and
    // half a window beyond it, or the window is full.
    if (a.esperada_ > 0 && (a.entregue_ >= a.esperada_ + static_cast<int>(a.tamanhoJanela_ / 2) ||
                            a.janela_.size() >= a.tamanhoJanela_)) {
        a.mudou_.notify_all();
    }
}

ValorCelula AbaEmOrdem::valor(std::string_view referencia) const {
    const auto e = enderecoDe(referencia);
    if (!e) {
        throw ErroDePlanilha("Referência de célula inválida: '" + std::string(referencia) + "'");
    }
    std::unique_lock trava(m_);
    if (e->linha < pedida_) {
        throw ErroDePlanilha("A célula " + std::string(referencia) +
                             " foi pedida depois da linha " + std::to_string(pedida_) +
                             ": a planilha é lida de cima para baixo");
    }
    pedida_ = e->linha;
    while (!janela_.empty() && janela_.front().numero < pedida_) {
        janela_.pop_front();
    }
    if (leitorEspera_ && janela_.size() <= tamanhoJanela_ / 2) {
        mudou_.notify_all();
    }
    if (entregue_ < e->linha && !fim_) {
        esperada_ = e->linha;
        mudou_.wait(trava, [&] {
            return fim_ || entregue_ >= e->linha + static_cast<int>(tamanhoJanela_ / 2) ||
                   janela_.size() >= tamanhoJanela_;
        });
        esperada_ = 0;
    }
    if (entregue_ < e->linha && erro_) {
        std::rethrow_exception(erro_);
    }
    if (janela_.empty() || janela_.front().numero != e->linha) {
        return {};
    }
    const auto& celulas = janela_.front().celulas;
    for (auto it = celulas.rbegin(); it != celulas.rend(); ++it) {
        if (it->first == e->coluna) {
            return it->second;
        }
    }
    return {};
}

}  // namespace zmv::batch::detail
