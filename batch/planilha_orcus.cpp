// .xlsx and .ods workbooks through liborcus, with an import factory of our
// own that keeps only the cells of the worksheet asked for, for reading in
// any order; read from the top down they go to our own readers
// (batch/planilha_em_ordem.h), the file mapped and its format told here.
#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/stream.hpp>

#include <fstream>
#include <unordered_map>
#include <vector>

#include "batch/aba_em_memoria.h"
#include "batch/planilha.h"
#include "batch/planilha_em_ordem.h"

namespace zmv::batch {
namespace {

namespace ss = orcus::spreadsheet;
namespace iface = orcus::spreadsheet::iface;
using detail::AbaEmMemoria;

class Textos final : public iface::import_shared_strings {
  public:
    std::size_t append(std::string_view s) override {
        textos_.emplace_back(s);
        return textos_.size() - 1;
    }
    std::size_t add(std::string_view s) override {
        auto it = indices_.find(std::string(s));
        if (it != indices_.end()) {
            return it->second;
        }
        const std::size_t i = append(s);
        indices_.emplace(std::string(s), i);
        return i;
    }
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { segmentos_ += s; }
    std::size_t commit_segments() override {
        const std::size_t i = append(segmentos_);
        segmentos_.clear();
        return i;
    }
    std::string texto(std::size_t i) const {
        return i < textos_.size() ? textos_[i] : std::string();
    }

  private:
    std::vector<std::string> textos_;
    std::unordered_map<std::string, std::size_t> indices_;
    std::string segmentos_;
};

class Folha;

// The cached result of a formula cell.
class Formula final : public iface::import_formula {
  public:
    explicit Formula(Folha& folha) : folha_(folha) {}
    void set_position(ss::row_t row, ss::col_t col) override {
        linha_ = row;
        coluna_ = col;
        resultado_ = {};
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view value) override { resultado_ = std::string(value); }
    void set_result_value(double value) override { resultado_ = value; }
    void set_result_bool(bool value) override {
        resultado_ = std::string(value ? "VERDADEIRO" : "FALSO");
    }
    void set_result_empty() override { resultado_ = {}; }
    void commit() override;

  private:
    Folha& folha_;
    ss::row_t linha_ = 0;
    ss::col_t coluna_ = 0;
    ValorCelula resultado_;
};

// A worksheet of the workbook: the one asked for keeps its cells, the
// others forget them.
class Folha final : public iface::import_sheet {
  public:
    Folha(AbaEmMemoria* destino, const Textos& textos)
        : destino_(destino), textos_(textos), formula_(*this) {}

    iface::import_formula* get_formula() override { return &formula_; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override {
        guardar(row, col, std::string(s));
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override {
        if (destino_ != nullptr) {
            indices_.push_back({row, col, sindex});
        }
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override {
        guardar(row, col, value);
    }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override {
        guardar(row, col, std::string(value ? "VERDADEIRO" : "FALSO"));
    }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour,
                       int minute, double second) override {
        guardar(row, col,
                detail::textoDeDataHora(year, month, day, hour, minute, static_cast<int>(second)));
    }
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t range_size) override {
        if (destino_ == nullptr) {
            return;
        }
        const ValorCelula v = destino_->valor(referencia(row, col));
        for (ss::row_t i = 1; i <= range_size; ++i) {
            guardar(row + i, col, v);
        }
    }
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    void guardar(ss::row_t row, ss::col_t col, ValorCelula v) {
        if (destino_ != nullptr) {
            destino_->definir(row + 1, col + 1, std::move(v));
        }
    }
    // Shared strings are complete once the whole workbook is read.
    void resolverTextos() {
        for (const auto& i : indices_) {
            guardar(i.linha, i.coluna, textos_.texto(i.indice));
        }
        indices_.clear();
    }

  private:
    static std::string referencia(ss::row_t row, ss::col_t col) {
        std::string letras;
        for (int c = col + 1; c > 0; c = (c - 1) / 26) {
            letras.insert(letras.begin(), static_cast<char>('A' + (c - 1) % 26));
        }
        return letras + std::to_string(row + 1);
    }
    struct Indice {
        ss::row_t linha;
        ss::col_t coluna;
        ss::string_id_t indice;
    };
    AbaEmMemoria* destino_;
    const Textos& textos_;
    Formula formula_;
    std::vector<Indice> indices_;
};

void Formula::commit() {
    folha_.guardar(linha_, coluna_, resultado_);
}

// Cell references of the sheets' own XML ("B7", "A1:C9", "$A$1").
class Referencias final : public iface::import_reference_resolver {
  public:
    ss::src_address_t resolve_address(std::string_view address) override {
        std::string limpo;
        for (const char ch : address) {
            if (ch != '$') {
                limpo.push_back(ch);
            }
        }
        const auto e = enderecoDe(limpo);
        if (!e) {
            throw ErroDePlanilha("Referência de célula inválida: '" + std::string(address) + "'");
        }
        return {0, e->linha - 1, e->coluna - 1};
    }
    ss::src_range_t resolve_range(std::string_view range) override {
        const std::size_t dois = range.find(':');
        if (dois == std::string_view::npos) {
            const auto a = resolve_address(range);
            return {a, a};
        }
        return {resolve_address(range.substr(0, dois)), resolve_address(range.substr(dois + 1))};
    }
};

class Fabrica final : public iface::import_factory {
  public:
    iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
        return &referencias_;
    }
    Fabrica(AbaEmMemoria& destino, int aba) : destino_(destino), aba_(aba) {}

    iface::import_shared_strings* get_shared_strings() override { return &textos_; }
    iface::import_sheet* append_sheet(ss::sheet_t sheet_index, std::string_view name) override {
        const bool escolhida = sheet_index == aba_ - 1;
        folhas_.push_back(std::make_unique<Folha>(escolhida ? &destino_ : nullptr, textos_));
        nomes_.emplace_back(name);
        if (escolhida) {
            achou_ = true;
        }
        return folhas_.back().get();
    }
    iface::import_sheet* get_sheet(std::string_view name) override {
        for (std::size_t i = 0; i < nomes_.size(); ++i) {
            if (nomes_[i] == name) {
                return folhas_[i].get();
            }
        }
        return nullptr;
    }
    iface::import_sheet* get_sheet(ss::sheet_t sheet_index) override {
        if (sheet_index < 0 || static_cast<std::size_t>(sheet_index) >= folhas_.size()) {
            return nullptr;
        }
        return folhas_[static_cast<std::size_t>(sheet_index)].get();
    }
    void finalize() override {
        for (auto& f : folhas_) {
            f->resolverTextos();
        }
    }
    bool achou() const { return achou_; }
    std::size_t abas() const { return folhas_.size(); }

  private:
    AbaEmMemoria& destino_;
    int aba_;
    Textos textos_;
    Referencias referencias_;
    std::vector<std::unique_ptr<Folha>> folhas_;
    std::vector<std::string> nomes_;
    bool achou_ = false;
};

}  // namespace

std::unique_ptr<Aba> abrirComOrcus(const std::filesystem::path& caminho, int aba) {
    if (!std::ifstream(caminho, std::ios::binary)) {
        throw ErroDePlanilha("Não foi possível abrir a planilha " + caminho.string());
    }
    auto destino = std::make_unique<AbaEmMemoria>();
    Fabrica fabrica(*destino, aba);
    try {
        // The file mapped, not copied: a workbook costs no heap of its size.
        const orcus::file_content arquivo(caminho.string());
        const std::string_view bytes = arquivo.str();
        const orcus::format_t formato =
            orcus::detect(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (formato == orcus::format_t::xlsx) {
            orcus::orcus_xlsx leitor(&fabrica);
            leitor.read_stream(bytes);
        } else if (formato == orcus::format_t::ods) {
            orcus::orcus_ods leitor(&fabrica);
            leitor.read_stream(bytes);
        } else {
            throw ErroDePlanilha("A planilha " + caminho.string() +
                                 " não está num formato conhecido (.xlsx, .ods, .xls)");
        }
    } catch (const ErroDePlanilha&) {
        throw;
    } catch (const std::exception& e) {
        throw ErroDePlanilha("Não foi possível ler a planilha " + caminho.string() + ": " +
                             e.what());
    }
    fabrica.finalize();
    if (!fabrica.achou()) {
        throw ErroDePlanilha("A planilha " + caminho.string() + " não tem a aba " +
                             std::to_string(aba) + " (tem " + std::to_string(fabrica.abas()) + ")");
    }
    return destino;
}

std::unique_ptr<Aba> abrirEmOrdemXlsxOds(const std::filesystem::path& caminho, int aba) {
    if (!std::ifstream(caminho, std::ios::binary)) {
        throw ErroDePlanilha("Não foi possível abrir a planilha " + caminho.string());
    }
    std::shared_ptr<const orcus::file_content> arquivo;
    try {
        arquivo = std::make_shared<const orcus::file_content>(caminho.string());
    } catch (const std::exception& e) {
        throw ErroDePlanilha("Não foi possível ler a planilha " + caminho.string() + ": " +
                             e.what());
    }
    const std::string_view bytes = arquivo->str();
    switch (orcus::detect(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        case orcus::format_t::xlsx:
            return abrirEmOrdemXlsx(caminho, aba, bytes, arquivo);
        case orcus::format_t::ods:
            return abrirEmOrdemOds(caminho, aba, bytes, arquivo);
        default:
            throw ErroDePlanilha("A planilha " + caminho.string() +
                                 " não está num formato conhecido (.xlsx, .ods, .xls)");
    }
}

}  // namespace zmv::batch
