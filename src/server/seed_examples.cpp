/*
 * Seeds a catalogue store with three example scripts and one example system, all published under a
 * built-in author. The author gets a freshly made account key. Each script is stored only when the
 * store reports its title free. The system is stored only when no system listed to that author has
 * the same title. A repeated run therefore skips entries already present by title.
 */
#include "server/seed_examples.h"

#include "scenario/scenario_line.h"
#include "util/account_key.h"

namespace zentrix::server {

namespace {

struct TExample {
    const char* title;
    const char* descr;
    std::vector<std::string> lines;
};

// Every line, the last included, gets its own CRLF terminator.
std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// The nine combinations of 8 out of 9 positions.
std::string FullNineSystem() {
    // Each of the nine lines leaves one position out; for example, skip 1 gives "02 03 04 05 06 07
    // 08 09". Numbers are padded to two digits, and since p stops at 9 the pad is always added.
    std::string text;
    for (int skip = 1; skip <= 9; ++skip) {
        std::string line;
        for (int p = 1; p <= 9; ++p)
            if (p != skip)
                line +=
                    (line.empty() ? "" : " ") + std::string(p < 10 ? "0" : "") + std::to_string(p);
        text += line + "\r\n";
    }
    return text;
}

}  // namespace

void SeedExamples(TCatalogStore& store) {
    TCaller author;
    author.name = "Zentrix";
    author.mail = "examples@zentrix.invalid";
    author.appId = "Zentrix_8x20";
    author.appVersion = "1";
    author.lcid = 1049;
    // An account nobody holds the key of: the examples stay as they are.
    author.key = NewAccountKey();
    const TExample examples[] = {
        {"Пример: случайная ставка",
         "Одна случайная ставка из полного списка.",
         {BuildLine("FULL:0#RAND", {}, "Случайная")}},
        {"Пример: горячие числа",
         "Оставляет комбинации с числами, выпадавшими чаще.",
         {BuildLine("FULL:0#RAND", {"TSD1#NUMS:10#LNO:#SF:1"}, "Горячие")}},
        {"Пример: суммы и чётность",
         "Две строки: фильтр по суммам, затем по чётным.",
         {BuildLine("FULL:0#RAND", {"TSD1#SUMS:10#LMV:3#SF:1"}, "Суммы"),
          BuildLine("FULL:0#RAND", {"TSF1#EVEN:15#LNO:#ST:2"}, "Чётные")}},
    };
    for (const auto& e : examples) {
        // An example whose title is taken is skipped rather than stored a second time.
        if (!store.IsTitleFree(-1, e.title)) continue;
        TScriptPut put;
        put.title = e.title;
        put.descr = e.descr;
        put.script = Text(e.lines);
        // The id the store returns is not needed here.
        store.PutScript(put, author);
    }
    TSystemPut system;
    system.title = "Полная система на 9 чисел";
    system.descr = "Все 9 комбинаций из 8 чисел по 9 позициям.";
    system.nums = 9;
    system.olap = 7;
    // csize matches the nine lines FullNineSystem builds.
    system.csize = 9;
    system.clist = FullNineSystem();
    // The system's check compares titles exactly over the author's listing, unlike the IsTitleFree
    // check used for scripts.
    for (const auto& s : store.ListSystems(author))
        if (s.title == system.title) return;
    store.PutSystem(system, author);
}

}  // namespace zentrix::server
