// .xlsx and .ods workbooks through liborcus, with an import factory of our
// own that hands the cells of the worksheet asked for to a destination and
// forgets the other worksheets: the whole worksheet into memory for reading
// in any order, or row by row, through a window, for a reading from the top
// down (batch/aba_em_ordem.h).
#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/stream.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "batch/aba_em_memoria.h"
#include "batch/aba_em_ordem.h"
#include "batch/ods_em_ordem.h"
#include "batch/planilha.h"

namespace zmv::batch {
namespace {

namespace ss = orcus::spreadsheet;
namespace iface = orcus::spreadsheet::iface;
using detail::AbaEmMemoria;
using detail::AbaEmOrdem;
using detail::LinhaLida;
using detail::Remessa;

// The workbook's shared texts. A reading that needs none of them only counts
// them.
class Textos final : public iface::import_shared_strings {
  public:
    explicit Textos(bool guardar) : guardar_(guardar) {}
    std::size_t append(std::string_view s) override {
        if (guardar_) {
            textos_.emplace_back(s);
        }
        return quantos_++;
    }
    std::size_t add(std::string_view s) override {
        if (!guardar_) {
            return append(s);
        }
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
    void append_segment(std::string_view s) override {
        if (guardar_) {
            segmentos_ += s;
        }
    }
    std::size_t commit_segments() override {
        const std::size_t i = append(segmentos_);
        segmentos_.clear();
        return i;
    }
    std::size_t quantos() const { return quantos_; }
    std::string texto(std::size_t i) const {
        return i < textos_.size() ? textos_[i] : std::string();
    }

  private:
    bool guardar_;
    std::size_t quantos_ = 0;
    std::vector<std::string> textos_;
    std::unordered_map<std::string, std::size_t> indices_;
    std::string segmentos_;
};

// Where the cells of the worksheet asked for go; rows and columns 1-based.
class Destino {
  public:
    virtual ~Destino() = default;
    virtual void celula(int linha, int coluna, ValorCelula v) = 0;
    // A shared text by its index (the table may not hold it yet).
    virtual void texto(int linha, int coluna, std::size_t indice) = 0;
    // The kept result of a formula cell: liborcus hands these over once
    // every row of the workbook has been read.
    virtual void formula(int linha, int coluna, ValorCelula v) = 0;
    virtual void copiarParaBaixo(int linha, int coluna, int linhas) = 0;
    // The whole workbook has been read.
    virtual void fim() {}
    // Asked at every cell of every worksheet: true stops the reading.
    virtual bool parar() const { return false; }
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

// A worksheet of the workbook: the one asked for hands its cells to the
// destination, the others forget them.
class Folha final : public iface::import_sheet {
  public:
    Folha(Destino& destino, bool escolhida)
        : destino_(destino), escolhida_(escolhida), formula_(*this) {}

    iface::import_formula* get_formula() override { return &formula_; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override {
        guardar(row, col, std::string(s));
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override {
        if (aceita()) {
            destino_.texto(row + 1, col + 1, sindex);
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
        if (aceita()) {
            destino_.copiarParaBaixo(row + 1, col + 1, range_size);
        }
    }
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    void guardar(ss::row_t row, ss::col_t col, ValorCelula v) {
        if (aceita()) {
            destino_.celula(row + 1, col + 1, std::move(v));
        }
    }
    void guardarFormula(ss::row_t row, ss::col_t col, ValorCelula v) {
        if (aceita()) {
            destino_.formula(row + 1, col + 1, std::move(v));
        }
    }

  private:
    bool aceita() const {
        if (destino_.parar()) {
            throw detail::LeituraInterrompida{};
        }
        return escolhida_;
    }
    Destino& destino_;
    bool escolhida_;
    Formula formula_;
};

void Formula::commit() {
    folha_.guardarFormula(linha_, coluna_, resultado_);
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
    Fabrica(Destino& destino, Textos& textos, int aba)
        : destino_(destino), textos_(textos), aba_(aba) {}

    iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
        return &referencias_;
    }
    iface::import_shared_strings* get_shared_strings() override { return &textos_; }
    iface::import_sheet* append_sheet(ss::sheet_t sheet_index, std::string_view name) override {
        const bool escolhida = sheet_index == aba_ - 1;
        folhas_.push_back(std::make_unique<Folha>(destino_, escolhida));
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
        if (!finalizada_) {
            finalizada_ = true;
            destino_.fim();
        }
    }
    bool achou() const { return achou_; }
    std::size_t abas() const { return folhas_.size(); }

  private:
    Destino& destino_;
    Textos& textos_;
    int aba_;
    Referencias referencias_;
    std::vector<std::unique_ptr<Folha>> folhas_;
    std::vector<std::string> nomes_;
    bool achou_ = false;
    bool finalizada_ = false;
};

// Reads the workbook's bytes, handing the cells of worksheet `aba` to the
// destination. Every failure of the reader is an ErroDePlanilha naming the
// file.
void ler(std::string_view bytes, const std::filesystem::path& caminho, int aba, Destino& destino,
         Textos& textos) {
    Fabrica fabrica(destino, textos, aba);
    try {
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
}

// The whole worksheet into memory. Shared texts are resolved once the whole
// workbook is read.
class NaMemoria final : public Destino {
  public:
    NaMemoria(AbaEmMemoria& aba, const Textos& textos) : aba_(aba), textos_(textos) {}
    void celula(int linha, int coluna, ValorCelula v) override {
        aba_.definir(linha, coluna, std::move(v));
    }
    void texto(int linha, int coluna, std::size_t indice) override {
        indices_.push_back({linha, coluna, indice});
    }
    void formula(int linha, int coluna, ValorCelula v) override {
        aba_.definir(linha, coluna, std::move(v));
    }
    void copiarParaBaixo(int linha, int coluna, int linhas) override {
        const ValorCelula v = aba_.valor(referencia(linha, coluna));
        for (int i = 1; i <= linhas; ++i) {
            aba_.definir(linha + i, coluna, v);
        }
    }
    void fim() override {
        for (const auto& i : indices_) {
            aba_.definir(i.linha, i.coluna, textos_.texto(i.indice));
        }
        indices_.clear();
    }

  private:
    static std::string referencia(int linha, int coluna) {
        std::string letras;
        for (int c = coluna; c > 0; c = (c - 1) / 26) {
            letras.insert(letras.begin(), static_cast<char>('A' + (c - 1) % 26));
        }
        return letras + std::to_string(linha);
    }
    struct Indice {
        int linha;
        int coluna;
        std::size_t indice;
    };
    AbaEmMemoria& aba_;
    const Textos& textos_;
    std::vector<Indice> indices_;
};

// Formula results by row, then column.
using Formulas = std::map<int, std::vector<std::pair<int, ValorCelula>>>;

// The first reading of a reading from the top down: keeps no cell, only
// the last row that holds a value, the results of the formula cells (which
// come only after the last row) and whether a shared text was used before
// the table held it.
class Contagem final : public Destino {
  public:
    explicit Contagem(const Textos& textos) : textos_(textos) {}
    void celula(int linha, int /*coluna*/, ValorCelula v) override {
        if (!std::holds_alternative<std::monostate>(v)) {
            ultima = std::max(ultima, linha);
        }
    }
    void texto(int linha, int /*coluna*/, std::size_t indice) override {
        ultima = std::max(ultima, linha);
        if (indice >= textos_.quantos()) {
            textoAdiante = true;
        }
    }
    void formula(int linha, int coluna, ValorCelula v) override {
        if (!std::holds_alternative<std::monostate>(v)) {
            ultima = std::max(ultima, linha);
            formulas[linha].emplace_back(coluna, std::move(v));
        }
    }
    void copiarParaBaixo(int, int, int) override { copiaParaBaixo = true; }

    int ultima = 0;
    bool textoAdiante = false;
    bool copiaParaBaixo = false;
    Formulas formulas;

  private:
    const Textos& textos_;
};

// The second reading: the rows handed over one by one, each with the
// results of its formula cells.
class PorLinhas final : public Destino {
  public:
    PorLinhas(Remessa& remessa, const Textos& textos, Formulas formulas)
        : remessa_(remessa), textos_(textos), formulas_(std::move(formulas)) {}
    void celula(int linha, int coluna, ValorCelula v) override {
        if (linha != atual_.numero) {
            if (atual_.numero != 0) {
                entregar(std::move(atual_));
            }
            atual_ = LinhaLida{linha, {}};
        }
        atual_.celulas.emplace_back(coluna, std::move(v));
    }
    void texto(int linha, int coluna, std::size_t indice) override {
        celula(linha, coluna, textos_.texto(indice));
    }
    // Already known from the first reading.
    void formula(int, int, ValorCelula) override {}
    void copiarParaBaixo(int, int, int) override {}
    void fim() override {
        if (atual_.numero != 0) {
            entregar(std::move(atual_));
            atual_ = LinhaLida{};
        }
        while (!formulas_.empty()) {
            entregarSoFormulas(formulas_.begin());
        }
    }
    bool parar() const override { return remessa_.interrompida(); }

  private:
    // Rows of formula cells alone go in their place among the others.
    void entregar(LinhaLida linha) {
        while (!formulas_.empty() && formulas_.begin()->first < linha.numero) {
            entregarSoFormulas(formulas_.begin());
        }
        const auto f = formulas_.find(linha.numero);
        if (f != formulas_.end()) {
            for (auto& c : f->second) {
                linha.celulas.push_back(std::move(c));
            }
            formulas_.erase(f);
        }
        remessa_.entregar(std::move(linha));
    }
    void entregarSoFormulas(Formulas::iterator f) {
        LinhaLida linha{f->first, std::move(f->second)};
        formulas_.erase(f);
        remessa_.entregar(std::move(linha));
    }
    Remessa& remessa_;
    const Textos& textos_;
    Formulas formulas_;
    LinhaLida atual_;
};

// The file mapped, not copied: a workbook costs no heap of its size.
std::shared_ptr<const orcus::file_content> mapear(const std::filesystem::path& caminho) {
    if (!std::ifstream(caminho, std::ios::binary)) {
        throw ErroDePlanilha("Não foi possível abrir a planilha " + caminho.string());
    }
    try {
        return std::make_shared<const orcus::file_content>(caminho.string());
    } catch (const std::exception& e) {
        throw ErroDePlanilha("Não foi possível ler a planilha " + caminho.string() + ": " +
                             e.what());
    }
}

}  // namespace

std::unique_ptr<Aba> abrirComOrcus(const std::filesystem::path& caminho, int aba) {
    const auto arquivo = mapear(caminho);
    auto destino = std::make_unique<AbaEmMemoria>();
    Textos textos(true);
    NaMemoria naMemoria(*destino, textos);
    ler(arquivo->str(), caminho, aba, naMemoria, textos);
    return destino;
}

std::unique_ptr<Aba> abrirEmOrdemComOrcus(const std::filesystem::path& caminho, int aba) {
    auto arquivo = mapear(caminho);
    const std::string_view bytes = arquivo->str();
    if (orcus::detect(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ==
        orcus::format_t::ods) {
        // liborcus tokenises an .ods on a thread of its own that runs ahead
        // of the cells as far as the whole document: our own reader.
        return abrirEmOrdemOds(caminho, aba, bytes, arquivo);
    }
    // First the whole workbook read keeping nothing: a workbook the reader
    // refuses is refused here, before any row is walked, and the rows are
    // counted for the progress.
    Textos contados(false);
    Contagem contagem(contados);
    ler(arquivo->str(), caminho, aba, contagem, contados);
    if (contagem.textoAdiante || contagem.copiaParaBaixo) {
        // Cells known only once the whole workbook is read.
        return abrirComOrcus(caminho, aba);
    }
    return std::make_unique<AbaEmOrdem>(
        contagem.ultima,
        [arquivo, caminho, aba, formulas = std::move(contagem.formulas)](Remessa& remessa) mutable {
            Textos textos(true);
            PorLinhas porLinhas(remessa, textos, std::move(formulas));
            ler(arquivo->str(), caminho, aba, porLinhas, textos);
        });
}

}  // namespace zmv::batch
