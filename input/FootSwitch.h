#pragma once
// USB foot switches: the table of known devices, the record of the open one and the reading of a
// pedal code out of an input report. A pedal code is 0 (all released) or one of 1, 2, 4, 8, never a sum.
#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HidDevice;

// Pedal codes.
constexpr int PEDAL_NONE = 0;
constexpr int PEDAL_1 = 1;
constexpr int PEDAL_2 = 2;
constexpr int PEDAL_4 = 4;
constexpr int PEDAL_8 = 8;

// "Byte index holds value" while a pedal is down; index -1: the device has no such pedal.
struct PedalTest {
    int index = -1;
    int value = -1;
    bool used() const { return index >= 0; }
};

// One row of the known-device table, and the controller's record of the open device.
class FootSwitchDevice {
public:
    std::shared_ptr<HidDevice> handle;  // the open device; none until opened
    int vendorId = 0;
    int productId = 0;
    int minRelease = -1;  // lowest device release (bcdDevice) the row accepts; -1 any
    std::string name = "UNKNOWN";
    bool readsReports = false;
    std::array<PedalTest, 4> pedals{};  // the tests of the codes 1, 2, 4, 8 in this order
    int previousCode = PEDAL_NONE;
    int currentCode = PEDAL_NONE;

    // Number of pedals: the tests in use.
    int pedalCount() const;
    // True when the row accepts a device of this release.
    bool acceptsRelease(int release) const { return minRelease < 0 || release >= minRelease; }
};

// The known foot switches in the order in which they are tried.
const std::vector<FootSwitchDevice>& knownFootSwitches();

// The pedal code of one input report of `length` bytes. A test whose byte lies beyond the bytes
// received does not hold. When several hold, the precedence is 8, then 2, then 4, then 1.
int pedalCode(const FootSwitchDevice& device, const std::uint8_t* report, std::size_t length);

// The preference key holding a pedal's action: 1 "FS_FUNCTION01", 4 "FS_FUNCTION02",
// 2 "FS_FUNCTION03", 8 "FS_FUNCTION04"; empty for any other code.
wxString functionKeyForPedal(int code);
