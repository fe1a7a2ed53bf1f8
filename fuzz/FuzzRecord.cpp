// libFuzzer target: any bytes as a winning attempt's record (what a submission carries to the
// service). The reader must answer with a record or one line saying what was wrong where, and
// never crash or hang; a record it reads writes back to text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/replay/WinRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    replay::RecordFault fault;
    const auto r = replay::parseWinRecord(std::string_view(reinterpret_cast<const char*>(data), size), error, &fault);
    if (!r) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const auto again = replay::parseWinRecord(replay::serialiseWinRecord(*r), error);
    if (!again || !(*again == *r)) std::abort();
    return 0;
}
