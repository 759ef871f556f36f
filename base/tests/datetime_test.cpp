/*
 * Checks the calendar arithmetic, the text form of dates and times and the reading of the local
 * clock. The serial tests rest on one number, days since 0001-01-01 counted from 0, which they
 * compare with std::chrono, walk day by day and subtract. The text tests compare formatarData with
 * fixed strings and then feed its output to lerData. The clock tests can't know the answer
 * beforehand, so they accept a range, and the last one changes the process's TZ and puts it back.
 */
#include "base/datetime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace zmv::base {
namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kSerialDe1970 = 719162;

// Takes the day count from std::chrono rather than from diaSerial, so the two sides of a
// comparison share no arithmetic. sys_days counts from 1970-01-01, so that date gives 0 + 719162
// and 0001-01-01 gives -719162 + 719162 = 0.
std::int64_t serialPeloChrono(int ano, int mes, int dia) {
    const std::chrono::year_month_day ymd{std::chrono::year{ano},
                                          std::chrono::month{static_cast<unsigned>(mes)},
                                          std::chrono::day{static_cast<unsigned>(dia)}};
    return std::chrono::sys_days{ymd}.time_since_epoch().count() + kSerialDe1970;
}

TEST(DiaSerial, ConcordaComOCalendarioDaBibliotecaPadrao) {
    EXPECT_EQ(diaSerial({1, 1, 1}), 0);
    // The dates sit where leap rules differ: 1900 and 2100 have no 29 February, 400 and 2000 have
    // one. std::chrono carries the Gregorian rules back before 1582, so the early rows demand the
    // same of diaSerial.
    const std::vector<Date> datas = {
        {1, 1, 1},      {1, 12, 31},   {4, 2, 29},     {100, 3, 1},  {400, 2, 29},   {1582, 10, 15},
        {1899, 12, 30}, {1900, 2, 28}, {1900, 3, 1},   {1970, 1, 1}, {2000, 2, 29},  {2000, 3, 1},
        {2023, 2, 28},  {2024, 2, 29}, {2024, 12, 31}, {2100, 3, 1}, {9999, 12, 31},
    };
    for (const Date& d : datas) {
        SCOPED_TRACE(formatarData(d));
        EXPECT_EQ(diaSerial(d), serialPeloChrono(d.ano, d.mes, d.dia));
        EXPECT_EQ(deDiaSerial(diaSerial(d)), d);
    }
}

// Walks every day from 0001-01-01 to 9999-12-31: each serial gives a valid
// date that follows the previous one and maps back to the same serial.
TEST(DiaSerial, IdaEVoltaEmTodosOsDias) {
    const std::int64_t ultimo = diaSerial({9999, 12, 31});
    Date anterior = deDiaSerial(0);
    ASSERT_EQ(anterior, (Date{1, 1, 1}));
    for (std::int64_t s = 1; s <= ultimo; ++s) {
        const Date d = deDiaSerial(s);
        // ASSERT ends the walk at the first bad day; with EXPECT one slip could print a message
        // for each of millions of later days.
        ASSERT_TRUE(dataValida(d)) << s;
        ASSERT_EQ(diaSerial(d), s);
        const bool diaSeguinte =
            d.ano == anterior.ano && d.mes == anterior.mes && d.dia == anterior.dia + 1;
        const bool mesSeguinte =
            d.dia == 1 && ((d.ano == anterior.ano && d.mes == anterior.mes + 1) ||
                           (d.ano == anterior.ano + 1 && d.mes == 1 && anterior.mes == 12));
        ASSERT_TRUE(diaSeguinte || mesSeguinte)
            << formatarData(anterior) << " -> " << formatarData(d);
        // A month may turn just when the day after the previous date doesn't exist. Without this
        // check a jump from 30 January to 1 February would pass the one above.
        ASSERT_TRUE(diaSeguinte || !dataValida({anterior.ano, anterior.mes, anterior.dia + 1}))
            << formatarData(anterior);
        anterior = d;
    }
}

TEST(DiaSerial, AnosInteirosEBissextos) {
    const std::vector<std::pair<int, std::int64_t>> anos = {
        {1900, 365}, {2000, 366}, {2023, 365}, {2024, 366}, {2100, 365}, {2400, 366},
    };
    for (const auto& [ano, dias] : anos) {
        EXPECT_EQ(diaSerial({ano + 1, 1, 1}) - diaSerial({ano, 1, 1}), dias) << ano;
    }
}

TEST(SomarDias, AtravessaMesesEAnos) {
    struct Caso {
        Date inicio;
        std::int64_t dias;
        Date esperado;
    };
    // Going back 366 days from 2025-03-01 passes 2024-03-01 after 365 and lands on 29 February;
    // from 2024-03-01 the same step crosses that leap day and gives 2023-03-01. The last row is
    // 100 * 365 plus the 25 leap days from 2000 to 2096.
    const std::vector<Caso> casos = {
        {{2024, 2, 28}, 1, {2024, 2, 29}},   {{2024, 2, 28}, 2, {2024, 3, 1}},
        {{2023, 2, 28}, 1, {2023, 3, 1}},    {{2024, 12, 31}, 1, {2025, 1, 1}},
        {{2025, 1, 1}, -1, {2024, 12, 31}},  {{2025, 3, 1}, -366, {2024, 2, 29}},
        {{2024, 3, 1}, -366, {2023, 3, 1}},  {{2024, 6, 15}, 0, {2024, 6, 15}},
        {{2000, 1, 1}, 36525, {2100, 1, 1}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(somarDias(c.inicio, c.dias), c.esperado)
            << formatarData(c.inicio) << " + " << c.dias;
    }
}

TEST(DataValida, MesesAnosBissextosELimites) {
    const std::vector<std::pair<Date, bool>> casos = {
        {{2024, 2, 29}, true},  {{2023, 2, 29}, false}, {{2000, 2, 29}, true},
        {{1900, 2, 29}, false}, {{2100, 2, 29}, false}, {{2024, 2, 30}, false},
        {{2024, 4, 30}, true},  {{2024, 4, 31}, false}, {{2024, 1, 31}, true},
        {{2024, 12, 31}, true}, {{2024, 0, 10}, false}, {{2024, 13, 1}, false},
        {{2024, 5, 0}, false},  {{2024, 5, -1}, false}, {{0, 1, 1}, false},
        {{1, 1, 1}, true},      {{9999, 12, 31}, true}, {{10000, 1, 1}, false},
    };
    for (const auto& [d, valida] : casos) {
        EXPECT_EQ(dataValida(d), valida) << d.dia << "/" << d.mes << "/" << d.ano;
    }
}

TEST(FormatarData, DiaMesAnoComZeros) {
    EXPECT_EQ(formatarData({2024, 2, 9}), "09/02/2024");
    EXPECT_EQ(formatarData({2024, 12, 31}), "31/12/2024");
    EXPECT_EQ(formatarData({1, 1, 1}), "01/01/0001");
}

TEST(LerData, AceitaSoDatasValidasNoFormatoDoBrasil) {
    // Day and month may have one digit but the year needs four, and the day comes first: 1/13/2024
    // is refused because it asks for month 13.
    const std::vector<std::pair<const char*, std::optional<Date>>> casos = {
        {"09/02/2024", Date{2024, 2, 9}},    {"9/2/2024", Date{2024, 2, 9}},
        {" 29/02/2024 ", Date{2024, 2, 29}}, {"31/12/1999", Date{1999, 12, 31}},
        {"29/02/2023", std::nullopt},        {"31/04/2024", std::nullopt},
        {"00/01/2024", std::nullopt},        {"1/13/2024", std::nullopt},
        {"09/02/24", std::nullopt},          {"09/02/20245", std::nullopt},
        {"123/02/2024", std::nullopt},       {"09-02-2024", std::nullopt},
        {"2024/02/09", std::nullopt},        {"09/02/2024x", std::nullopt},
        {"09//2024", std::nullopt},          {"ab/cd/efgh", std::nullopt},
        {"  /  /    ", std::nullopt},        {"", std::nullopt},
    };
    for (const auto& [texto, esperado] : casos) {
        EXPECT_EQ(lerData(texto), esperado) << '"' << texto << '"';
    }
}

TEST(LerData, LeDeVoltaOQueFormatarDataEscreve) {
    for (std::int64_t s = diaSerial({2023, 1, 1}); s <= diaSerial({2025, 1, 1}); ++s) {
        const Date d = deDiaSerial(s);
        EXPECT_EQ(lerData(formatarData(d)), d) << formatarData(d);
    }
}

TEST(FormatarHora, HorasMinutosSegundos) {
    EXPECT_EQ(formatarHora({9, 5, 7, 1234}), "09:05:07");
    // The fourth field is neither shown nor rounded in: 9999 doesn't push 23:59:59 into the next
    // minute.
    EXPECT_EQ(formatarHora({23, 59, 59, 9999}), "23:59:59");
    EXPECT_EQ(formatarHora({}), "00:00:00");
    EXPECT_EQ(formatarDataHora({{2024, 2, 29}, {14, 3, 0, 0}}), "29/02/2024 14:03:00");
}

TEST(Agora, DataEHoraLocaisPlausiveis) {
    const DateTime dt = agora();
    EXPECT_TRUE(dataValida(dt.data));
    EXPECT_GE(dt.hora.hora, 0);
    EXPECT_LE(dt.hora.hora, 23);
    EXPECT_GE(dt.hora.minuto, 0);
    EXPECT_LE(dt.hora.minuto, 59);
    EXPECT_GE(dt.hora.segundo, 0);
    EXPECT_LE(dt.hora.segundo, 59);
    EXPECT_GE(dt.hora.decimilesimos, 0);
    EXPECT_LE(dt.hora.decimilesimos, 9999);

    // The local date is within a day of the UTC date, whatever the zone.
    const auto diasUtc = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())
                             .time_since_epoch()
                             .count();
    const std::int64_t serialUtc = diasUtc + kSerialDe1970;
    EXPECT_LE(std::llabs(diaSerial(hoje()) - serialUtc), 1);
    EXPECT_LE(std::llabs(diaSerial(dt.data) - serialUtc), 1);
}

// Puts date and time on one scale, minutes since 0001-01-01 00:00, so a difference stays right
// across midnight. From 12:30 to 02:30 the next day is 1440 + 150 - 750 = 840.
std::int64_t minutos(const DateTime& dt) {
    return diaSerial(dt.data) * 1440 + std::int64_t{dt.hora.hora} * 60 + dt.hora.minuto;
}

TEST(Agora, SegueOFusoDaMaquina) {
    const char* anterior = std::getenv("TZ");
    // Copied because setenv may change the storage getenv points to; from here on the pointer
    // serves just to tell a TZ that was set from one that wasn't.
    const std::string guardado = anterior != nullptr ? anterior : "";

    const auto antes = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    setenv("TZ", "UTC0", 1);
    tzset();
    const DateTime utc = agora();
    setenv("TZ", "XYZ-14", 1);  // POSIX spelling of UTC+14
    tzset();
    const DateTime adiante = agora();
    const auto depois = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    if (anterior != nullptr) {
        setenv("TZ", guardado.c_str(), 1);
    } else {
        // An empty TZ is not the same as none, so a variable that was unset is removed instead of
        // being set to an empty string, or later tests could run in another zone.
        unsetenv("TZ");
    }
    tzset();

    if (antes == depois) {  // not across midnight UTC
        EXPECT_EQ(diaSerial(utc.data), antes.time_since_epoch().count() + kSerialDe1970);
    }
    // Fourteen hours ahead; one minute more if a minute turned in between.
    const std::int64_t diferenca = minutos(adiante) - minutos(utc);
    EXPECT_GE(diferenca, 14 * 60);
    EXPECT_LE(diferenca, 14 * 60 + 1);
}

}  // namespace
}  // namespace zmv::base
