/*
 * Describes the supported USB foot switches as a static table and turns raw input reports into
 * single pedal codes, then into the preference key that holds a pedal's action. Each row pairs
 * vendor and product ids, and optionally a lowest release, with up to four byte tests, one per
 * pedal code 1, 2, 4, 8. pedalCode runs those tests over one received report, and
 * functionKeyForPedal maps the winning code to its key.
 */
#include "input/FootSwitch.h"

#include "core/PreferenceKeys.h"

namespace {
FootSwitchDevice row(const char* name, int vendor, int product, int minRelease, bool reads, PedalTest code1,
                     PedalTest code2, PedalTest code4, PedalTest code8)
{
    FootSwitchDevice d;
    d.name = name;
    d.vendorId = vendor;
    d.productId = product;
    d.minRelease = minRelease;
    d.readsReports = reads;
    d.pedals = {code1, code2, code4, code8};
    return d;
}

constexpr PedalTest none{};
constexpr PedalTest b(int index, int value)
{
    return PedalTest{index, value};
}
}  // namespace

int FootSwitchDevice::pedalCount() const
{
    int n = 0;
    for (const PedalTest& t : pedals)
        if (t.used())
            ++n;
    return n;
}

const std::vector<FootSwitchDevice>& knownFootSwitches()
{
    // Rows that share vendor and product ids list the one with a release limit first, so a device
    // at or above that release takes it and an older one falls through to the next row. Rows that
    // do not read reports have no tests, so pedalCount gives 0 for them.
    static const std::vector<FootSwitchDevice> table = {
        row("VEC - OFFICE", 0x05F3, 0x00FF, -1, true, b(0, 1), b(0, 4), b(0, 2), none),
        row("VEC - SCIENCEII", 0x05F3, 0x00F7, -1, true, none, none, b(0, 2), none),
        row("OLYMPUS - RS-28", 0x07B4, 0x0218, -1, true, b(2, 1), b(2, 4), b(2, 2), none),
        row("OLYMPUS - RS-31", 0x07B4, 0x025F, -1, true, b(2, 4), b(2, 1), b(2, 2), b(3, 2)),
        row("OLYMPUS - RS-31H", 0x07B4, 0x0294, -1, true, b(1, 8), b(1, 4), b(1, 64), b(1, 16)),
        row("PHILIPS - ACC2310", 0x0911, 0x1844, 0x0303, true, b(0, 1), b(0, 2), b(0, 4), none),
        row("PHILIPS - ACC2330", 0x0911, 0x091A, 0x0303, true, b(0, 4), b(0, 1), b(0, 2), b(0, 8)),
        row("PHILIPS - LFH2310", 0x0911, 0x1844, -1, true, b(0, 1), b(0, 4), b(0, 2), none),
        row("PHILIPS - LFH2330", 0x0911, 0x091A, -1, true, b(0, 4), b(0, 1), b(0, 2), b(0, 8)),
        row("PHILIPS - LFH5220", 0x0911, 0x184C, -1, true, b(0, 1), b(0, 2), b(0, 4), none),
        row("GRUNDIG - GR540", 0x15D8, 0x0024, -1, true, b(0, 1), b(0, 2), b(0, 4), none),
        row("UNKNOWN", 0x1130, 0x660C, -1, false, none, none, none, none),
        row("UNKNOWN", 0x0426, 0x3011, -1, false, none, none, none, none),
        row("UNKNOWN", 0x0C45, 0x7403, -1, false, none, none, none, none),
        row("UNKNOWN", 0x0C45, 0x7404, -1, false, none, none, none, none),
        row("CLEWARE - Lv-Footswitch", 0x0D50, 0x0040, -1, true, none, none, b(0, 129), none),
    };
    return table;
}

int pedalCode(const FootSwitchDevice& device, const std::uint8_t* report, std::size_t length)
{
    auto holds = [&](const PedalTest& t) {
        // Tests need exact byte equality. With the first row, a report whose byte 0 is 4 gives
        // code 2, while a value with no test, such as 5, gives PEDAL_NONE.
        return t.used() && static_cast<std::size_t>(t.index) < length && report[t.index] == t.value;
    };
    // Tried in the order 1, 4, 2, 8: the last test that holds wins.
    int code = PEDAL_NONE;
    if (holds(device.pedals[0]))
        code = PEDAL_1;
    if (holds(device.pedals[2]))
        code = PEDAL_4;
    if (holds(device.pedals[1]))
        code = PEDAL_2;
    if (holds(device.pedals[3]))
        code = PEDAL_8;
    return code;
}

wxString functionKeyForPedal(int code)
{
    switch (code) {
    // The function keys are numbered in the same 1, 4, 2, 8 order in which pedalCode tries the
    // tests.
    case PEDAL_1: return FS_FUNCTION01;
    case PEDAL_4: return FS_FUNCTION02;
    case PEDAL_2: return FS_FUNCTION03;
    case PEDAL_8: return FS_FUNCTION04;
    default: return wxString();
    }
}
