/*
 * Classifies a Windows system from the raw values the platform reports. platformFromId,
 * productTypeFromByte, processorFromArchitecture and suiteFlagsFromMask turn raw numbers into
 * enums and suite bits, applyProductValue ORs in the bits kProducts lists for a product value, and
 * the servicePack helpers derive service-pack numbers. A WindowsVersionInfo holds two views,
 * reported and actual, each with a platform, version numbers, a build and a processor; product
 * type and the flag words are shared by both. Each is-predicate takes the info and a flag that
 * chooses the view, and isSupported runs a fixed list of predicates against the reported view.
 */
#include "core/WindowsVersion.h"

#include <algorithm>
#include <iterator>

namespace {
namespace flag {
    // The suite constants fill all 32 bits of suiteFlags, the edition constants all 32 of
    // editionFlags, and the editionFlags2 ones its low six bits. Each group starts again at bit 0,
    // so a constant only means something when tested against its own field; flag::smallBusiness
    // and flag::businessServerSecurity share the value 1.
    constexpr std::uint32_t smallBusiness = 1u << 0;  // suiteFlags
    constexpr std::uint32_t enterprise = 1u << 1;  // suiteFlags
    constexpr std::uint32_t primaryDomainController = 1u << 2;  // suiteFlags
    constexpr std::uint32_t backupDomainController = 1u << 3;  // suiteFlags
    constexpr std::uint32_t terminalServices = 1u << 4;  // suiteFlags
    constexpr std::uint32_t datacenter = 1u << 5;  // suiteFlags
    constexpr std::uint32_t personal = 1u << 6;  // suiteFlags
    constexpr std::uint32_t web = 1u << 7;  // suiteFlags
    constexpr std::uint32_t embedded = 1u << 8;  // suiteFlags
    constexpr std::uint32_t singleUserTerminalServices = 1u << 9;  // suiteFlags
    constexpr std::uint32_t uniprocessorFree = 1u << 10;  // suiteFlags
    constexpr std::uint32_t uniprocessorChecked = 1u << 11;  // suiteFlags
    constexpr std::uint32_t multiprocessorFree = 1u << 12;  // suiteFlags
    constexpr std::uint32_t multiprocessorChecked = 1u << 13;  // suiteFlags
    constexpr std::uint32_t mediaCenter = 1u << 14;  // suiteFlags
    constexpr std::uint32_t tabletPc = 1u << 15;  // suiteFlags
    constexpr std::uint32_t starter = 1u << 16;  // suiteFlags
    constexpr std::uint32_t serverR2 = 1u << 17;  // suiteFlags
    constexpr std::uint32_t computeCluster = 1u << 18;  // suiteFlags
    constexpr std::uint32_t storageServer = 1u << 19;  // suiteFlags
    constexpr std::uint32_t securityAppliance = 1u << 20;  // suiteFlags
    constexpr std::uint32_t backOffice = 1u << 21;  // suiteFlags
    constexpr std::uint32_t ultimate = 1u << 22;  // suiteFlags
    constexpr std::uint32_t nEdition = 1u << 23;  // suiteFlags
    constexpr std::uint32_t homeBasic = 1u << 24;  // suiteFlags
    constexpr std::uint32_t homePremium = 1u << 25;  // suiteFlags
    constexpr std::uint32_t hyperV = 1u << 26;  // suiteFlags
    constexpr std::uint32_t business = 1u << 27;  // suiteFlags
    constexpr std::uint32_t homeServer = 1u << 28;  // suiteFlags
    constexpr std::uint32_t serverCore = 1u << 29;  // suiteFlags
    constexpr std::uint32_t businessServerManagement = 1u << 30;  // suiteFlags
    constexpr std::uint32_t businessServerMessaging = 1u << 31;  // suiteFlags
    constexpr std::uint32_t businessServerSecurity = 1u << 0;  // editionFlags
    constexpr std::uint32_t clusterServer = 1u << 1;  // editionFlags
    constexpr std::uint32_t smallBusinessPremium = 1u << 2;  // editionFlags
    constexpr std::uint32_t storageExpress = 1u << 3;  // editionFlags
    constexpr std::uint32_t storageWorkgroup = 1u << 4;  // editionFlags
    constexpr std::uint32_t standard = 1u << 5;  // editionFlags
    constexpr std::uint32_t eEdition = 1u << 6;  // editionFlags
    constexpr std::uint32_t professional = 1u << 7;  // editionFlags
    constexpr std::uint32_t foundation = 1u << 8;  // editionFlags
    constexpr std::uint32_t multiPoint = 1u << 9;  // editionFlags
    constexpr std::uint32_t hyperVServer = 1u << 10;  // editionFlags
    constexpr std::uint32_t homeServerPremium = 1u << 11;  // editionFlags
    constexpr std::uint32_t smallBusinessSolution = 1u << 12;  // editionFlags
    constexpr std::uint32_t preRelease = 1u << 13;  // editionFlags
    constexpr std::uint32_t evaluation = 1u << 14;  // editionFlags
    constexpr std::uint32_t premium = 1u << 15;  // editionFlags
    constexpr std::uint32_t multiPointPremium = 1u << 16;  // editionFlags
    constexpr std::uint32_t thinPc = 1u << 17;  // editionFlags
    constexpr std::uint32_t automotive = 1u << 18;  // editionFlags
    constexpr std::uint32_t countrySpecific = 1u << 19;  // editionFlags
    constexpr std::uint32_t singleLanguage = 1u << 20;  // editionFlags
    constexpr std::uint32_t win32s = 1u << 21;  // editionFlags
    constexpr std::uint32_t windows81Update = 1u << 22;  // editionFlags
    constexpr std::uint32_t coreConnected = 1u << 23;  // editionFlags
    constexpr std::uint32_t education = 1u << 24;  // editionFlags
    constexpr std::uint32_t industry = 1u << 25;  // editionFlags
    constexpr std::uint32_t core = 1u << 26;  // editionFlags
    constexpr std::uint32_t professionalStudent = 1u << 27;  // editionFlags
    constexpr std::uint32_t mobile = 1u << 28;  // editionFlags
    constexpr std::uint32_t iotUap = 1u << 29;  // editionFlags
    constexpr std::uint32_t sEdition = 1u << 30;  // editionFlags
    constexpr std::uint32_t nanoServer = 1u << 31;  // editionFlags
    // No helper here reads editionFlags2; applyProductValue is the only code shown that sets it.
    constexpr std::uint32_t cloudStorage = 1u << 0;  // editionFlags2
    constexpr std::uint32_t arm64Server = 1u << 1;  // editionFlags2
    constexpr std::uint32_t ppiPro = 1u << 2;  // editionFlags2
    constexpr std::uint32_t connectedCar = 1u << 3;  // editionFlags2
    constexpr std::uint32_t industryHandheld = 1u << 4;  // editionFlags2
    constexpr std::uint32_t cloudHostInfrastructure = 1u << 5;  // editionFlags2
}  // namespace flag

// One kProducts row: the product value to match, then the bits ORed into suiteFlags, editionFlags
// and editionFlags2 in that order.
struct ProductFlags {
    std::uint32_t product;
    std::uint32_t suite;
    std::uint32_t edition;
    std::uint32_t edition2;
};

// Product values of the product-info call and the flags each sets.
const ProductFlags kProducts[] = {
        {1, (1u << 22), 0u, 0u},
        {2, (1u << 24), 0u, 0u},
        {3, (1u << 25), (1u << 15), 0u},
        {4, (1u << 1), 0u, 0u},
        {5, (1u << 23) | (1u << 24), 0u, 0u},
        {6, (1u << 27), 0u, 0u},
        {7, (1u << 26), (1u << 5), 0u},
        {8, (1u << 5) | (1u << 26), 0u, 0u},
        {9, (1u << 0), 0u, 0u},
        {10, (1u << 1) | (1u << 26), 0u, 0u},
        {11, (1u << 16), 0u, 0u},
        {12, (1u << 5) | (1u << 26) | (1u << 29), 0u, 0u},
        {13, (1u << 26) | (1u << 29), (1u << 5), 0u},
        {14, (1u << 1) | (1u << 26) | (1u << 29), 0u, 0u},
        {15, (1u << 1), 0u, 0u},
        {16, (1u << 23) | (1u << 27), 0u, 0u},
        {17, (1u << 7), 0u, 0u},
        {18, (1u << 26), (1u << 1), 0u},
        {19, (1u << 28), 0u, 0u},
        {20, (1u << 19), (1u << 3), 0u},
        {21, (1u << 19), (1u << 5), 0u},
        {22, (1u << 19), (1u << 4), 0u},
        {23, (1u << 1) | (1u << 19), 0u, 0u},
        {24, (1u << 0) | (1u << 26), 0u, 0u},
        {25, (1u << 0), (1u << 2) | (1u << 15), 0u},
        {26, (1u << 23) | (1u << 25), (1u << 15), 0u},
        {27, (1u << 1) | (1u << 23), 0u, 0u},
        {28, (1u << 22) | (1u << 23), 0u, 0u},
        {29, (1u << 7) | (1u << 29), 0u, 0u},
        {30, (1u << 30), 0u, 0u},
        {31, 0u, (1u << 0), 0u},
        {32, (1u << 31), 0u, 0u},
        {33, 0u, (1u << 8), 0u},
        {34, (1u << 28), (1u << 11) | (1u << 15), 0u},
        {35, (1u << 0), 0u, 0u},
        {36, 0u, (1u << 5), 0u},
        {37, (1u << 5), 0u, 0u},
        {38, (1u << 1), 0u, 0u},
        {39, (1u << 5) | (1u << 29), 0u, 0u},
        {40, (1u << 29), (1u << 5), 0u},
        {41, (1u << 1) | (1u << 29), 0u, 0u},
        {42, 0u, (1u << 10), 0u},
        {43, (1u << 19) | (1u << 29), (1u << 3), 0u},
        {44, (1u << 19) | (1u << 29), (1u << 5), 0u},
        {45, (1u << 19) | (1u << 29), (1u << 4), 0u},
        {46, (1u << 1) | (1u << 19) | (1u << 29), 0u, 0u},
        {47, (1u << 16) | (1u << 23), 0u, 0u},
        {48, 0u, (1u << 7), 0u},
        {49, (1u << 23), (1u << 7), 0u},
        {50, (1u << 19), (1u << 12), 0u},
        {53, 0u, (1u << 26), 0u},
        {54, (1u << 19), (1u << 12), 0u},
        {56, (1u << 8), (1u << 9), 0u},
        {57, (1u << 8) | (1u << 29), (1u << 9), 0u},
        {58, (1u << 8), (1u << 7), 0u},
        {59, (1u << 30), 0u, 0u},
        {60, (1u << 31), 0u, 0u},
        {61, (1u << 30), 0u, 0u},
        {62, (1u << 31), 0u, 0u},
        {63, (1u << 0) | (1u << 29), (1u << 2) | (1u << 15), 0u},
        {64, 0u, (1u << 1), 0u},
        {65, (1u << 8), 0u, 0u},
        {66, (1u << 16), (1u << 6), 0u},
        {67, (1u << 24), (1u << 6), 0u},
        {68, (1u << 25), (1u << 6) | (1u << 15), 0u},
        {69, 0u, (1u << 6) | (1u << 7), 0u},
        {70, (1u << 1), (1u << 6), 0u},
        {71, (1u << 22), (1u << 6), 0u},
        {72, (1u << 1), (1u << 14), 0u},
        {74, 0u, (1u << 13), 0u},
        {76, 0u, (1u << 5) | (1u << 9), 0u},
        {77, 0u, (1u << 9) | (1u << 15) | (1u << 16), 0u},
        {79, (1u << 26), (1u << 5) | (1u << 14), 0u},
        {80, (1u << 5) | (1u << 26), (1u << 14), 0u},
        {81, 0u, (1u << 13), 0u},
        {82, (1u << 23), (1u << 13), 0u},
        {84, (1u << 1) | (1u << 23), (1u << 14), 0u},
        {85, (1u << 8), (1u << 18), 0u},
        {86, (1u << 8), (1u << 25), 0u},
        {87, 0u, (1u << 17), 0u},
        {88, (1u << 8), 0u, 0u},
        {89, (1u << 8), (1u << 25), 0u},
        {90, (1u << 8), 0u, 0u},
        {91, (1u << 8), (1u << 25), 0u},
        {92, (1u << 8), (1u << 25), 0u},
        {93, 0u, (1u << 7), 0u},
        {95, (1u << 19), (1u << 4) | (1u << 14), 0u},
        {96, (1u << 19) | (1u << 29), (1u << 5) | (1u << 14), 0u},
        {97, 0u, (1u << 26), 0u},
        {98, (1u << 23), (1u << 26), 0u},
        {99, 0u, (1u << 19) | (1u << 26), 0u},
        {100, 0u, (1u << 20) | (1u << 26), 0u},
        {101, 0u, (1u << 26), 0u},
        {103, (1u << 14), (1u << 7), 0u},
        {104, 0u, (1u << 26) | (1u << 28), 0u},
        {105, (1u << 8), (1u << 14) | (1u << 25), 0u},
        {106, (1u << 8), (1u << 6) | (1u << 14) | (1u << 25), 0u},
        {107, (1u << 8), (1u << 14), 0u},
        {108, (1u << 8), (1u << 6) | (1u << 14), 0u},
        {109, 0u, (1u << 31), 0u},
        {110, (1u << 19), 0u, (1u << 0)},
        {111, 0u, (1u << 23), 0u},
        {112, 0u, (1u << 7) | (1u << 27), 0u},
        {113, (1u << 23), (1u << 23), 0u},
        {114, (1u << 23), (1u << 7) | (1u << 27), 0u},
        {115, 0u, (1u << 20) | (1u << 23), 0u},
        {116, 0u, (1u << 19) | (1u << 23), 0u},
        {117, 0u, 0u, (1u << 3)},
        {118, 0u, (1u << 25), (1u << 4)},
        {119, 0u, 0u, (1u << 2)},
        {120, 0u, 0u, (1u << 1)},
        {121, 0u, (1u << 24), 0u},
        {122, (1u << 23), (1u << 24), 0u},
        {123, 0u, (1u << 29), 0u},
        {124, 0u, 0u, (1u << 5)},
        {125, (1u << 1), (1u << 30), 0u},
        {126, (1u << 1) | (1u << 23), (1u << 30), 0u},
        {127, 0u, (1u << 7) | (1u << 30), 0u},
        {128, (1u << 23), (1u << 7) | (1u << 30), 0u},
        {129, (1u << 1), (1u << 14) | (1u << 30), 0u},
        {130, (1u << 1) | (1u << 23), (1u << 14) | (1u << 30), 0u},
};

// Picks the view a predicate tests; the returned reference points into i, so it lives only as long
// as i.
const WindowsVersionView& view(const WindowsVersionInfo& i, bool actual)
{
    return actual ? i.actual : i.reported;
}

bool is9x(const WindowsVersionView& v) { return v.platform == WinPlatform::Win9x; }
bool isNt(const WindowsVersionView& v) { return v.platform == WinPlatform::WinNT; }
bool isNt(const WindowsVersionView& v, std::uint32_t major, std::uint32_t minor)
{
    return isNt(v) && v.majorVersion == major && v.minorVersion == minor;
}
// Major 5 with any minor except 0, for example 5.1 or 5.2; 5.0 is left to isWindows2000.
bool isNt5x(const WindowsVersionView& v) { return isNt(v) && v.majorVersion == 5 && v.minorVersion != 0; }
// Product type and the flag words sit on the info, not on a view, so these answer the same
// whichever view a predicate chose. suite and edition are true when any bit of f is set.
bool isWorkstation(const WindowsVersionInfo& i) { return i.productType == WinProductType::Workstation; }
bool isServer(const WindowsVersionInfo& i) { return i.productType == WinProductType::Server; }
bool isController(const WindowsVersionInfo& i) { return i.productType == WinProductType::DomainController; }
bool suite(const WindowsVersionInfo& i, std::uint32_t f) { return (i.suiteFlags & f) != 0; }
bool edition(const WindowsVersionInfo& i, std::uint32_t f) { return (i.editionFlags & f) != 0; }

bool isNt60(const WindowsVersionView& v) { return isNt(v, 6, 0); }
bool isNt61(const WindowsVersionView& v) { return isNt(v, 6, 1); }
bool isNt62(const WindowsVersionView& v) { return isNt(v, 6, 2); }
bool isNt63(const WindowsVersionView& v) { return isNt(v, 6, 3); }
// Any NT above 6.3: 6.4, or any major of 7 and up such as 10.0.
bool isNtLater(const WindowsVersionView& v)
{
    return isNt(v) && (v.majorVersion > 6 || (v.majorVersion == 6 && v.minorVersion > 3));
}
}  // namespace

bool WindowsVersion::getVersion(WindowsVersionInfo& info)
{
    // The info is reset to its defaults before false is returned, so a caller never sees values
    // left from before the call.
    info = WindowsVersionInfo();
    return false;  // no Windows version interfaces on this system
}

WinPlatform WindowsVersion::platformFromId(std::uint32_t id)
{
    // Any id other than 1, 2 or 3 maps to Unknown. Win3x is never produced here, so the Win3x
    // predicates match only an info whose platform was set to it directly.
    switch (id) {
    case 1: return WinPlatform::Win9x;
    case 2: return WinPlatform::WinNT;
    case 3: return WinPlatform::WinCE;
    default: return WinPlatform::Unknown;
    }
}

WinProductType WindowsVersion::productTypeFromByte(std::uint8_t b)
{
    // An unknown byte gives Unknown, which fails isWorkstation, isServer and isController alike.
    switch (b) {
    case 1: return WinProductType::Workstation;
    case 2: return WinProductType::DomainController;
    case 3: return WinProductType::Server;
    default: return WinProductType::Unknown;
    }
}

WinProcessor WindowsVersion::processorFromArchitecture(std::uint32_t a)
{
    switch (a) {
    // Both 0 and 10 yield x86; any value above 10 gives Unknown.
    case 0: case 10: return WinProcessor::x86;
    case 1: return WinProcessor::mips;
    case 2: return WinProcessor::alpha;
    case 3: return WinProcessor::powerPc;
    case 4: return WinProcessor::shx;
    case 5: return WinProcessor::arm;
    case 6: return WinProcessor::ia64;
    case 7: return WinProcessor::alpha64;
    case 8: return WinProcessor::msil;
    case 9: return WinProcessor::x64;
    default: return WinProcessor::Unknown;
    }
}

std::uint32_t WindowsVersion::suiteFlagsFromMask(std::uint32_t m)
{
    // The bits 0x0001, 0x0002 and 0x0010 sit at the same positions as flag::smallBusiness,
    // flag::enterprise and flag::terminalServices, so they are copied unchanged; each other known
    // bit is moved to its flag through the map. Example: mask 0x0082 keeps 0x0002 and turns 0x0080
    // into flag::datacenter (0x20), giving 0x22. Mask bits not named here are dropped.
    std::uint32_t f = m & (0x0001u | 0x0002u | 0x0010u);  // small business, enterprise, terminal services
    const std::pair<std::uint32_t, std::uint32_t> map[] = {
        {0x0080, flag::datacenter}, {0x0200, flag::personal}, {0x0400, flag::web}, {0x0040, flag::embedded},
        {0x0100, flag::singleUserTerminalServices}, {0x4000, flag::computeCluster}, {0x2000, flag::storageServer},
        {0x1000, flag::securityAppliance}, {0x0004, flag::backOffice}, {0x8000, flag::homeServer},
    };
    for (const auto& p : map)
        if (m & p.first)
            f |= p.second;
    return f;
}

void WindowsVersion::applyProductValue(WindowsVersionInfo& info, std::uint32_t product)
{
    // Linear search. A product value missing from kProducts, such as 51, leaves info unchanged.
    const auto it = std::find_if(std::begin(kProducts), std::end(kProducts),
                                 [product](const ProductFlags& p) { return p.product == product; });
    if (it == std::end(kProducts))
        return;
    // Bits are ORed, so flags already set, for example by suiteFlagsFromMask, are kept. Product 3
    // adds bit 25 to suiteFlags and bit 15 to editionFlags.
    info.suiteFlags |= it->suite;
    info.editionFlags |= it->edition;
    info.editionFlags2 |= it->edition2;
    // These values also overwrite the actual processor, never the reported one. Because
    // isWindowsRt reads the actual processor, product 81 or 97 on an NT 6.2 workstation makes it
    // true.
    if (product == 15)
        info.actual.processor = WinProcessor::ia64;
    if (product == 81 || product == 97)
        info.actual.processor = WinProcessor::arm;
}

void WindowsVersion::servicePack9x(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                                   std::uint16_t& spMajor, std::uint16_t& spMinor)
{
    // Both outputs start at 0 and stay 0 for any major other than 4 or for a build outside every
    // range. The ranges mirror the 9x predicates: 951-1080 gives 1.0 like isWindows95Sp1; minor up
    // to 9 gives 2.0 for 1081-1213 like isWindows95Osr2 and 2.5 above 1213 like isWindows95Osr25;
    // minor 10 with 1999-2182 gives 1.0 like isWindows98Sp1.
    spMajor = 0;
    spMinor = 0;
    if (major != 4)
        return;
    // The branches are tried in order and the first match wins. This first test ignores the minor
    // version, so 4.10 with build 1000 also gets 1, while minor 90 with build 3000 matches no
    // branch and gets 0.
    if (build >= 951 && build <= 1080) {
        spMajor = 1;
    } else if (minor <= 9 && build >= 1081 && build <= 1213) {
        spMajor = 2;
    } else if (minor <= 9 && build > 1213) {
        spMajor = 2;
        spMinor = 5;
    } else if (minor == 10 && build >= 1999 && build <= 2182) {
        spMajor = 1;
    }
}

std::uint16_t WindowsVersion::servicePackFromText(const std::wstring& text)
{
    // Reads the first run of digits anywhere in the text: "Service Pack 3" gives 3, "SP12b" gives
    // 12, and a text with no digit gives 0. A number above 0xFFFF saturates to 0xFFFF.
    const std::size_t start = text.find_first_of(L"0123456789");
    if (start == std::wstring::npos)
        return 0;
    std::uint32_t value = 0;
    for (std::size_t i = start; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + static_cast<std::uint32_t>(text[i] - L'0');
        if (value > 0xFFFF)
            return 0xFFFF;
    }
    return static_cast<std::uint16_t>(value);
}

// Each predicate that uses V gets a local v for the chosen view; the macro is undefined after the
// family definitions.
#define V const WindowsVersionView& v = view(i, actual)
// Only the minor version tells the Win3x predicates apart; major and build are not checked.
bool WindowsVersion::isWindows30(const WindowsVersionInfo& i, bool actual) { V; return v.platform == WinPlatform::Win3x && v.minorVersion == 0; }
bool WindowsVersion::isWindows31(const WindowsVersionInfo& i, bool actual) { V; return v.platform == WinPlatform::Win3x && v.minorVersion == 10; }
bool WindowsVersion::isWindows311(const WindowsVersionInfo& i, bool actual) { V; return v.platform == WinPlatform::Win3x && v.minorVersion == 11; }
// The 9x predicates split major 4 by minor and build: minor 0 with build exactly 950; builds
// 951-1080 at any minor; 1081-1213 and above 1213 at minor up to 9; minor 10 with build 1998,
// 1999-2182 or above 2182; and minor 90 at any build.
bool WindowsVersion::isWindows95(const WindowsVersionInfo& i, bool actual) { V; return is9x(v) && v.majorVersion == 4 && v.minorVersion == 0 && v.buildNumber == 950; }
bool WindowsVersion::isWindows95Sp1(const WindowsVersionInfo& i, bool actual) { V; return is9x(v) && v.majorVersion == 4 && v.buildNumber >= 951 && v.buildNumber <= 1080; }
bool WindowsVersion::isWindows95Osr2(const WindowsVersionInfo& i, bool actual) { V; return is9x(v) && v.majorVersion == 4 && v.minorVersion <= 9 && v.buildNumber >= 1081 && v.buildNumber <= 1213; }
bool WindowsVersion::isWindows95Osr25(const WindowsVersionInfo& i, bool actual) { V; return is9x(v) && v.majorVersion == 4 && v.minorVersion <= 9 && v.buildNumber > 1213; }
bool WindowsVersion::isWindows98(const WindowsVersionInfo& i, bool actual) { V; return is9x(v) && v.majorVersion == 4 && v.minorVersion == 10 && v.buildNumber == 1998; }
bool WindowsVersion::isWindows98Sp1(const WindowsVersionInfo& i, bool actual) { V; return is9x(v) && v.majorVersion == 4 && v.minorVersion == 10 && v.buildNumber >= 1999 && v.buildNumber <= 2182; }
bool WindowsVersion::isWindows98Se(const WindowsVersionInfo& i, bool actual) { V; return is9x(v) && v.majorVersion == 4 && v.minorVersion == 10 && v.buildNumber > 2182; }
bool WindowsVersion::isWindowsMe(const WindowsVersionInfo& i, bool actual) { V; return is9x(v) && v.majorVersion == 4 && v.minorVersion == 90; }
bool WindowsVersion::isWindowsCe(const WindowsVersionInfo& i, bool actual) { V; return v.platform == WinPlatform::WinCE; }
bool WindowsVersion::isWindowsCe4x(const WindowsVersionInfo& i, bool actual) { V; return v.platform == WinPlatform::WinCE && v.majorVersion == 4 && v.minorVersion != 0; }
bool WindowsVersion::isWindowsCe7OrLater(const WindowsVersionInfo& i, bool actual) { V; return v.platform == WinPlatform::WinCE && v.majorVersion > 6; }
// The NT 3.x predicates need the exact minor 10, 50 or 51. isWindowsNtUpTo4 takes any NT below
// major 5, so the NT workstation, server, controller, enterprise and datacenter checks built on it
// also match 3.x.
bool WindowsVersion::isWindowsNt31(const WindowsVersionInfo& i, bool actual) { V; return isNt(v, 3, 10); }
bool WindowsVersion::isWindowsNt35(const WindowsVersionInfo& i, bool actual) { V; return isNt(v, 3, 50); }
bool WindowsVersion::isWindowsNt351(const WindowsVersionInfo& i, bool actual) { V; return isNt(v, 3, 51); }
bool WindowsVersion::isWindowsNt4(const WindowsVersionInfo& i, bool actual) { V; return isNt(v) && v.majorVersion == 4; }
bool WindowsVersion::isWindowsNtUpTo4(const WindowsVersionInfo& i, bool actual) { V; return isNt(v) && v.majorVersion < 5; }
bool WindowsVersion::isWindowsNtWorkstation(const WindowsVersionInfo& i, bool actual) { return isWindowsNtUpTo4(i, actual) && isWorkstation(i); }
bool WindowsVersion::isWindowsNtServer(const WindowsVersionInfo& i, bool actual) { return isWindowsNtUpTo4(i, actual) && isServer(i); }
// A domain-controller product type alone is not enough here; the primary or backup suite bit must
// be set too.
bool WindowsVersion::isWindowsNtPrimaryDomainController(const WindowsVersionInfo& i, bool actual) { return isWindowsNtUpTo4(i, actual) && isController(i) && suite(i, flag::primaryDomainController); }
bool WindowsVersion::isWindowsNtBackupDomainController(const WindowsVersionInfo& i, bool actual) { return isWindowsNtUpTo4(i, actual) && isController(i) && suite(i, flag::backupDomainController); }
bool WindowsVersion::isWindowsNtEnterprise(const WindowsVersionInfo& i, bool actual) { return isWindowsNtUpTo4(i, actual) && suite(i, flag::enterprise); }
bool WindowsVersion::isWindowsNtDatacenter(const WindowsVersionInfo& i, bool actual) { return isWindowsNtUpTo4(i, actual) && suite(i, flag::datacenter); }
bool WindowsVersion::isWindows2000(const WindowsVersionInfo& i, bool actual) { V; return isNt(v, 5, 0); }
bool WindowsVersion::isWindows2000Professional(const WindowsVersionInfo& i, bool actual) { return isWindows2000(i, actual) && isWorkstation(i); }
bool WindowsVersion::isWindows2000Server(const WindowsVersionInfo& i, bool actual) { return isWindows2000(i, actual) && isServer(i); }
// Advanced server goes through isWindows2000Server, so the enterprise bit on a workstation does
// not count; datacenter needs only the version and the bit.
bool WindowsVersion::isWindows2000AdvancedServer(const WindowsVersionInfo& i, bool actual) { return isWindows2000Server(i, actual) && suite(i, flag::enterprise); }
bool WindowsVersion::isWindows2000Datacenter(const WindowsVersionInfo& i, bool actual) { return isWindows2000(i, actual) && suite(i, flag::datacenter); }
bool WindowsVersion::isWindows2000DomainController(const WindowsVersionInfo& i, bool actual) { return isWindows2000(i, actual) && isController(i); }
bool WindowsVersion::isWindowsXpOrServer2003(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v); }
// isWindowsXp takes the personal bit or a workstation type. isWindowsXpHome and
// isWindowsXpProfessional split that by the personal bit, so a workstation with the personal bit
// counts as home, not professional.
bool WindowsVersion::isWindowsXp(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && (suite(i, flag::personal) || isWorkstation(i)); }
bool WindowsVersion::isWindowsXpHome(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && suite(i, flag::personal); }
bool WindowsVersion::isWindowsXpProfessional(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && isWorkstation(i) && !suite(i, flag::personal); }
// Each isWindowsServer2003 predicate below has an R2 twin that differs only in requiring
// flag::serverR2 instead of its absence, so the two never both match. The enterprise variants also
// need a server product type; standard reads editionFlags, while web and datacenter read
// suiteFlags.
bool WindowsVersion::isWindowsServer2003(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && isServer(i) && !suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003Web(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && suite(i, flag::web) && !suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003Standard(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && edition(i, flag::standard) && !suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003Enterprise(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && isServer(i) && suite(i, flag::enterprise) && !suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003Datacenter(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && suite(i, flag::datacenter) && !suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003DomainController(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && isController(i) && !suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003R2(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && isServer(i) && suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003R2Web(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && suite(i, flag::web) && suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003R2Standard(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && edition(i, flag::standard) && suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003R2Enterprise(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && isServer(i) && suite(i, flag::enterprise) && suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003R2Datacenter(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && suite(i, flag::datacenter) && suite(i, flag::serverR2); }
bool WindowsVersion::isWindowsServer2003R2DomainController(const WindowsVersionInfo& i, bool actual) { V; return isNt5x(v) && isController(i) && suite(i, flag::serverR2); }
// The processor is read from the actual view whichever view was chosen, because applyProductValue
// sets only that one.
bool WindowsVersion::isWindowsRt(const WindowsVersionInfo& i, bool actual) { V; return isNt62(v) && isWorkstation(i) && i.actual.processor == WinProcessor::arm; }
// Both need flag::windows81Update in editionFlags on NT 6.3; the product type tells workstation
// from server.
bool WindowsVersion::isWindows81Update(const WindowsVersionInfo& i, bool actual) { V; return isNt63(v) && isWorkstation(i) && edition(i, flag::windows81Update); }
bool WindowsVersion::isWindowsServer2012R2Update(const WindowsVersionInfo& i, bool actual) { V; return isNt63(v) && isServer(i) && edition(i, flag::windows81Update); }
// The three build ranges (up to 10240, 10241-10586 and above 10586) do not overlap, and together
// they cover every build of a later-NT workstation.
bool WindowsVersion::isWindows10Through10240(const WindowsVersionInfo& i, bool actual) { V; return isNtLater(v) && isWorkstation(i) && v.buildNumber < 10241; }
bool WindowsVersion::isWindows10Through10586(const WindowsVersionInfo& i, bool actual) { V; return isNtLater(v) && isWorkstation(i) && v.buildNumber >= 10241 && v.buildNumber <= 10586; }
bool WindowsVersion::isWindows10After10586(const WindowsVersionInfo& i, bool actual) { V; return isNtLater(v) && isWorkstation(i) && v.buildNumber > 10586; }
// These two take no view flag and check only the flag words, so they hold on any version that has
// the bits set.
bool WindowsVersion::isStorageServerEnterprise(const WindowsVersionInfo& i) { return suite(i, flag::storageServer) && suite(i, flag::enterprise); }
bool WindowsVersion::isStorageServerStandard(const WindowsVersionInfo& i) { return suite(i, flag::storageServer) && edition(i, flag::standard); }

// Each WINDOWS_FAMILY line in the included file defines eight predicates from one view test. fAny
// applies the test to the chosen view, and the others add a product-type or flag check. fEnt
// builds on fSrv, so it also needs a server product type, unlike fStd, fWeb and fDc.
#define WINDOWS_FAMILY(version, fAny, fWs, fSrv, fWeb, fStd, fEnt, fDc, fCtl) \
    bool WindowsVersion::fAny(const WindowsVersionInfo& i, bool actual) { V; return version(v); } \
    bool WindowsVersion::fWs(const WindowsVersionInfo& i, bool actual) { return fAny(i, actual) && isWorkstation(i); } \
    bool WindowsVersion::fSrv(const WindowsVersionInfo& i, bool actual) { return fAny(i, actual) && isServer(i); } \
    bool WindowsVersion::fWeb(const WindowsVersionInfo& i, bool actual) { return fAny(i, actual) && suite(i, flag::web); } \
    bool WindowsVersion::fStd(const WindowsVersionInfo& i, bool actual) { return fAny(i, actual) && edition(i, flag::standard); } \
    bool WindowsVersion::fEnt(const WindowsVersionInfo& i, bool actual) { return fSrv(i, actual) && suite(i, flag::enterprise); } \
    bool WindowsVersion::fDc(const WindowsVersionInfo& i, bool actual) { return fAny(i, actual) && suite(i, flag::datacenter); } \
    bool WindowsVersion::fCtl(const WindowsVersionInfo& i, bool actual) { return fAny(i, actual) && isController(i); }
#include "core/WindowsFamilies.inc"
#undef WINDOWS_FAMILY
#undef V

// Every test is passed false, so only the reported view decides. The first match refuses the
// system; a system that matches none is supported.
bool WindowsVersion::isSupported(const WindowsVersionInfo& info)
{
    using Test = bool (*)(const WindowsVersionInfo&, bool);
    static const Test refused[] = {
        isWindowsXp, isWindowsServer2003, isWindows30, isWindows31, isWindows311, isWindowsCe,
        isWindowsCe7OrLater, isWindows95, isWindows95Sp1, isWindows95Osr2, isWindows95Osr25, isWindows98,
        isWindows98Sp1, isWindows98Se, isWindowsMe, isWindowsNt31, isWindowsNt35, isWindowsNt351,
        isWindowsNt4, isWindows2000, isWindows2000Professional,
    };
    for (Test t : refused)
        if (t(info, false))
            return false;
    return true;
}
