#pragma once

#include <string>
#include <vector>

namespace zentrix::bench {

// The 3-line scenario both the scenario benchmark and the window's benchmark run. Three lines,
// seven filter items: bases FULL, EXCL:10 and CURR; single and multi selection; keep and delete;
// a per-value item with three window lengths and two levels (six variants).
inline const std::vector<std::string> kBenchScenario = {
    "FULL:0#RAND|TSD1#NUMS:50,100,200#LMV:5,10#ST:2|TMF1#EVEN:100#LNO:#ST:3| | | | | |Один",
    "EXCL:10#FIRST|TMD1#SMAL:100#LNO:#ST:1|TSD1#PRIM:200#CLV:30#ST:2|TMF1#NUMS:300#LNO:#ST:15| | "
    "| | |Два",
    "CURR:0#LAST|TSF1#DIGS:100#LNO:#ST:1|TMD1#EVNV:50#LNO:#ST:1| | | | | |Три",
};

}  // namespace zentrix::bench
