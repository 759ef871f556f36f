#pragma once
// Calendar values as the databases and the worksheet use them: a day, a time
// of day (to the ten-thousandth of a second, Firebird's resolution) and both.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zmv::base {

struct Date {
    int ano = 1900;
    int mes = 1;
    int dia = 1;
    // clang-tidy 14 takes the defaulted comparison for a literal 0.
    auto operator<=>(const Date&) const = default;  // NOLINT(modernize-use-nullptr)
};

struct Time {
    int hora = 0;
    int minuto = 0;
    int segundo = 0;
    int decimilesimos = 0;  // 1/10000 s
    // clang-tidy 14 takes the defaulted comparison for a literal 0.
    auto operator<=>(const Time&) const = default;  // NOLINT(modernize-use-nullptr)
};

struct DateTime {
    Date data;
    Time hora;
    // clang-tidy 14 takes the defaulted comparison for a literal 0.
    auto operator<=>(const DateTime&) const = default;  // NOLINT(modernize-use-nullptr)
};

// Days since 0001-01-01 (proleptic Gregorian) and back: date arithmetic
// ("the last 366 days") without the C library's time zones.
std::int64_t diaSerial(const Date& d);
Date deDiaSerial(std::int64_t serial);
Date somarDias(const Date& d, std::int64_t dias);

bool dataValida(const Date& d);

// "dd/mm/yyyy", the worksheet's date format.
std::string formatarData(const Date& d);
// Reads "dd/mm/yyyy" (also d/m/yyyy); nothing when the text is not a valid date.
std::optional<Date> lerData(std::string_view texto);
// "hh:mm:ss".
std::string formatarHora(const Time& t);
// "dd/mm/yyyy hh:mm:ss", the short date and long time of a pt-BR system.
std::string formatarDataHora(const DateTime& dt);

// The machine's local date and time now.
DateTime agora();
Date hoje();

}  // namespace zmv::base
