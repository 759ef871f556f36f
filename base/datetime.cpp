/*
 * Converts between civil dates and day serials and turns dates and times to and from text. Date
 * arithmetic goes through the serial: somarDias turns a date into a day count, adds to it and
 * turns the sum back, so month ends and leap years need no special case. lerData parses and then
 * relies on dataValida, while agora reads the system clock once and hoje keeps just its date.
 * Nothing here holds state between calls.
 */
#include "base/datetime.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace zmv::base {
namespace {

// Days from 1970-01-01 to the given civil date (H. Hinnant's algorithm,
// valid for every proleptic Gregorian date).
std::int64_t diasDesde1970(std::int64_t ano, unsigned mes, unsigned dia) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end. 1970-01-01 is thus handled as month 10 of 1969.
    ano -= mes <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1 and anoDaEra 399, not a negative number cast to unsigned.
    const std::int64_t era = (ano >= 0 ? ano : ano - 399) / 400;
    const auto anoDaEra = static_cast<unsigned>(ano - era * 400);                       // [0, 399]
    const unsigned diaDoAno = (153 * (mes > 2 ? mes - 3 : mes + 9) + 2) / 5 + dia - 1;  // [0, 365]
    const unsigned diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + static_cast<std::int64_t>(diaDaEra) - 719468;
}

// diasDesde1970(1, 1, 1): serial 0 is 0001-01-01.
constexpr std::int64_t kDeslocamento = 719162;

bool bissexto(int ano) {
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

// `mes` must be 1 to 12, as it indexes the table unchecked.
int diasNoMes(int ano, int mes) {
    static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes == 2 && bissexto(ano)) {
        return 29;
    }
    return kDias[mes - 1];
}

// Reads `minimo` to `maximo` digits from the front of `texto`; more digits
// than `maximo` is no number.
std::optional<int> lerNumero(std::string_view& texto, std::size_t minimo, std::size_t maximo) {
    std::size_t n = 0;
    int valor = 0;
    while (n < texto.size() && n < maximo && texto[n] >= '0' && texto[n] <= '9') {
        valor = valor * 10 + (texto[n] - '0');
        ++n;
    }
    // A further digit after `maximo` fails the read instead of being left for the caller: "123"
    // read with at most 2 digits is no number, not 12. On failure `texto` is left as it was.
    if (n < minimo || (n < texto.size() && texto[n] >= '0' && texto[n] <= '9')) {
        return std::nullopt;
    }
    texto.remove_prefix(n);
    return valor;
}

bool consumir(std::string_view& texto, char c) {
    if (texto.empty() || texto.front() != c) {
        return false;
    }
    texto.remove_prefix(1);
    return true;
}

}  // namespace

std::int64_t diaSerial(const Date& d) {
    return diasDesde1970(d.ano, static_cast<unsigned>(d.mes), static_cast<unsigned>(d.dia)) +
           kDeslocamento;
}

Date deDiaSerial(std::int64_t serial) {
    // Moves the origin to 0000-03-01, where the eras start. Serial 0 gives z = 306, then mp = 10,
    // dia = 1, mes = 1 and, after the January correction, ano = 1.
    const std::int64_t z = serial - kDeslocamento + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto diaDaEra = static_cast<unsigned>(z - era * 146097);  // [0, 146096]
    const unsigned anoDaEra =
        (diaDaEra - diaDaEra / 1460 + diaDaEra / 36524 - diaDaEra / 146096) / 365;  // [0, 399]
    const unsigned diaDoAno = diaDaEra - (365 * anoDaEra + anoDaEra / 4 - anoDaEra / 100);
    const unsigned mp = (5 * diaDoAno + 2) / 153;  // [0, 11], March first
    const unsigned dia = diaDoAno - (153 * mp + 2) / 5 + 1;
    const unsigned mes = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t ano = static_cast<std::int64_t>(anoDaEra) + era * 400 + (mes <= 2 ? 1 : 0);
    return Date{static_cast<int>(ano), static_cast<int>(mes), static_cast<int>(dia)};
}

Date somarDias(const Date& d, std::int64_t dias) {
    return deDiaSerial(diaSerial(d) + dias);
}

bool dataValida(const Date& d) {
    // The month range is tested before diasNoMes is called, which keeps its table index in bounds.
    return d.ano >= 1 && d.ano <= 9999 && d.mes >= 1 && d.mes <= 12 && d.dia >= 1 &&
           d.dia <= diasNoMes(d.ano, d.mes);
}

std::string formatarData(const Date& d) {
    return fmt::format("{:02}/{:02}/{:04}", d.dia, d.mes, d.ano);
}

std::optional<Date> lerData(std::string_view texto) {
    while (!texto.empty() && texto.front() == ' ') {
        texto.remove_prefix(1);
    }
    while (!texto.empty() && texto.back() == ' ') {
        texto.remove_suffix(1);
    }
    Date d;
    const auto dia = lerNumero(texto, 1, 2);
    if (!dia || !consumir(texto, '/')) {
        return std::nullopt;
    }
    const auto mes = lerNumero(texto, 1, 2);
    if (!mes || !consumir(texto, '/')) {
        return std::nullopt;
    }
    const auto ano = lerNumero(texto, 4, 4);
    if (!ano || !texto.empty()) {
        return std::nullopt;
    }
    d.dia = *dia;
    d.mes = *mes;
    d.ano = *ano;
    // The digits alone let through 31/02/2024 or year 0000; both are turned away here.
    if (!dataValida(d)) {
        return std::nullopt;
    }
    return d;
}

std::string formatarHora(const Time& t) {
    return fmt::format("{:02}:{:02}:{:02}", t.hora, t.minuto, t.segundo);
}

std::string formatarDataHora(const DateTime& dt) {
    return formatarData(dt.data) + ' ' + formatarHora(dt.hora);
}

DateTime agora() {
    const auto instante = std::chrono::system_clock::now();
    const std::time_t segundos = std::chrono::system_clock::to_time_t(instante);
    std::tm local{};
    localtime_r(&segundos, &local);
    // to_time_t may round; take the sub-second part from the same whole second.
    const auto inicio = std::chrono::system_clock::from_time_t(segundos);
    auto resto = std::chrono::duration_cast<std::chrono::microseconds>(instante - inicio).count();
    if (resto < 0) {
        resto = 0;
    }
    DateTime dt;
    dt.data = Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    // A leap second (60) is shown as 59. Microseconds divided by 100 give ten-thousandths, so
    // 123456 becomes 1234, capped at 9999 to stay within the field's range.
    dt.hora = Time{local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                   static_cast<int>(std::min<std::int64_t>(resto / 100, 9999))};
    return dt;
}

Date hoje() {
    return agora().data;
}

}  // namespace zmv::base
