/*
 * Declares a Windows version record and static queries over it. A WindowsVersionInfo holds two
 * WindowsVersionView copies, reported and actual, plus three flag words and a product type that
 * both views share. Mapping functions turn raw interface codes into enumerators and flag bits for
 * the caller to store, inline accessors each test one flag bit, and release predicates read
 * whichever view their actual argument picks. The predicates for the families from NT 6.0 on come
 * from expanding WINDOWS_FAMILY, eight declarations per row of core/WindowsFamilies.inc, and the
 * macro is undefined right after so the name does not reach includers.
 */
#pragma once
// The Windows version table: a version record with a reported and an actual view, the mappings of
// the Windows version interfaces' codes, and one predicate per release and edition. On this system
// the record cannot be gathered (getVersion answers false), so the program treats the system as
// supported; the table logic is kept for version records handed to it.
#include <cstdint>
#include <string>

// The enumerators carry fixed integer values instead of counting up from zero, so a value cast to
// or stored as std::int32_t keeps its meaning; Unknown is 0, the value every fresh view holds.
enum class WinPlatform : std::int32_t { Unknown = 0, Win3x = 2, Win9x = 3, WinNT = 4, WinCE = 5 };
// Unknown is again 0 and the others run 1 to 10 without gaps; each view has its own processor, and
// per its declaration applyProductValue may overwrite the actual view's one.
enum class WinProcessor : std::int32_t {
    Unknown = 0, x86 = 1, mips = 2, alpha = 3, powerPc = 4, ia64 = 5, x64 = 6, alpha64 = 7, msil = 8, arm = 9, shx = 10
};
// Held once per record rather than per view; productTypeFromByte yields it from an 8-bit code, and
// Unknown (0) stays until something assigns it.
enum class WinProductType : std::int32_t { Unknown = 0, Workstation = 1, Server = 2, DomainController = 3 };

// One view of the system: version numbers, platform, processor and service pack. The default
// member initialisers make a default-constructed view all zeros, Unknown values and an empty text.
struct WindowsVersionView {
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    WinPlatform platform = WinPlatform::Unknown;
    WinProcessor processor = WinProcessor::Unknown;
    // The service pack as text; servicePackFromText reduces it to a major number by its first run
    // of digits, so a text such as "Service Pack 3" gives 3 and a text with no digit gives 0.
    std::wstring servicePackText;
    // For a Windows 9x system both numbers come instead from servicePack9x, which writes them
    // through its reference parameters using the major, minor and build numbers.
    std::uint16_t servicePackMajor = 0;
    std::uint16_t servicePackMinor = 0;
};

// Two views of one system plus data that belong to the record as a whole. Because the flag words
// and product type are stored once, a predicate's actual argument can change only which view's
// fields it reads, never which flags.
struct WindowsVersionInfo {
    WindowsVersionView reported;
    WindowsVersionView actual;
    // Tested bit by bit by the accessors; suiteFlagsFromMask produces a value for it from a suite
    // mask, and applyProductValue sets flags from a product value.
    std::uint32_t suiteFlags = 0;
    // Continues the edition bits past the 32 of suiteFlags, as editionFlags2 continues them
    // further; each word counts its bits from 0.
    std::uint32_t editionFlags = 0;
    std::uint32_t editionFlags2 = 0;
    WinProductType productType = WinProductType::Unknown;
};

// Only static members and no data, so there is no shared state: every query works on the record it
// is passed, whether getVersion filled it, a caller built it from the mapping functions, or it was
// handed over complete.
class WindowsVersion {
public:
    // Fills the record from the Windows version interfaces; false when none is available (always so
    // on this system: the record is left cleared).
    static bool getVersion(WindowsVersionInfo& info);

    // Mappings of the codes the version interfaces report.
    static WinPlatform platformFromId(std::uint32_t platformId);
    // The mappings return values instead of writing a record, so a caller filling one assigns each
    // result to its field; the product type comes from an 8-bit code, the other codes are 32-bit.
    static WinProductType productTypeFromByte(std::uint8_t productType);
    // Both views have a processor field, so the caller decides which view receives this result.
    static WinProcessor processorFromArchitecture(std::uint32_t architecture);
    // The suite mask of the extended version query as suiteFlags bits.
    static std::uint32_t suiteFlagsFromMask(std::uint32_t suiteMask);
    // Sets the flags (and the actual processor where the product says so) of a product value.
    static void applyProductValue(WindowsVersionInfo& info, std::uint32_t product);
    // Service pack of a Windows 9x system derived from its numbers (major.minor in the result).
    static void servicePack9x(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                              std::uint16_t& spMajor, std::uint16_t& spMinor);
    // Major service pack of an NT system from its service-pack text: the first run of digits, 0 if none.
    static std::uint16_t servicePackFromText(const std::wstring& text);

    // Edition flag accessors.
static bool hasSmallBusiness(const WindowsVersionInfo& i) { return (i.suiteFlags >> 0) & 1u; }
    // Each accessor shifts its word right by a fixed bit number and masks the lowest bit, so it is
    // true exactly when that bit is set; for example suiteFlags = 0x12 sets bits 1 and 4, making
    // hasEnterprise and hasTerminalServices true and hasSmallBusiness, bit 0, false.
    static bool hasEnterprise(const WindowsVersionInfo& i) { return (i.suiteFlags >> 1) & 1u; }
    static bool hasTerminalServices(const WindowsVersionInfo& i) { return (i.suiteFlags >> 4) & 1u; }
    static bool hasPersonal(const WindowsVersionInfo& i) { return (i.suiteFlags >> 6) & 1u; }
    static bool hasEmbedded(const WindowsVersionInfo& i) { return (i.suiteFlags >> 8) & 1u; }
    static bool hasSingleUserTerminalServices(const WindowsVersionInfo& i) { return (i.suiteFlags >> 9) & 1u; }
    static bool hasUniprocessorFree(const WindowsVersionInfo& i) { return (i.suiteFlags >> 10) & 1u; }
    static bool hasUniprocessorChecked(const WindowsVersionInfo& i) { return (i.suiteFlags >> 11) & 1u; }
    static bool hasMultiprocessorFree(const WindowsVersionInfo& i) { return (i.suiteFlags >> 12) & 1u; }
    static bool hasMultiprocessorChecked(const WindowsVersionInfo& i) { return (i.suiteFlags >> 13) & 1u; }
    static bool hasMediaCenter(const WindowsVersionInfo& i) { return (i.suiteFlags >> 14) & 1u; }
    static bool hasTabletPc(const WindowsVersionInfo& i) { return (i.suiteFlags >> 15) & 1u; }
    static bool hasStarter(const WindowsVersionInfo& i) { return (i.suiteFlags >> 16) & 1u; }
    static bool hasComputeCluster(const WindowsVersionInfo& i) { return (i.suiteFlags >> 18) & 1u; }
    static bool hasStorageServer(const WindowsVersionInfo& i) { return (i.suiteFlags >> 19) & 1u; }
    static bool hasSecurityAppliance(const WindowsVersionInfo& i) { return (i.suiteFlags >> 20) & 1u; }
    static bool hasBackOffice(const WindowsVersionInfo& i) { return (i.suiteFlags >> 21) & 1u; }
    static bool hasUltimate(const WindowsVersionInfo& i) { return (i.suiteFlags >> 22) & 1u; }
    static bool hasNEdition(const WindowsVersionInfo& i) { return (i.suiteFlags >> 23) & 1u; }
    static bool hasHomeBasic(const WindowsVersionInfo& i) { return (i.suiteFlags >> 24) & 1u; }
    static bool hasHomePremium(const WindowsVersionInfo& i) { return (i.suiteFlags >> 25) & 1u; }
    static bool hasHyperV(const WindowsVersionInfo& i) { return (i.suiteFlags >> 26) & 1u; }
    static bool hasBusiness(const WindowsVersionInfo& i) { return (i.suiteFlags >> 27) & 1u; }
    static bool hasHomeServer(const WindowsVersionInfo& i) { return (i.suiteFlags >> 28) & 1u; }
    static bool hasServerCore(const WindowsVersionInfo& i) { return (i.suiteFlags >> 29) & 1u; }
    static bool hasBusinessServerManagement(const WindowsVersionInfo& i) { return (i.suiteFlags >> 30) & 1u; }
    // Bit 31 is the word's top bit; the value is unsigned, so shifting by 31 is well defined and
    // this accessor behaves like the others.
    static bool hasBusinessServerMessaging(const WindowsVersionInfo& i) { return (i.suiteFlags >> 31) & 1u; }
    // From here the bit numbers restart in editionFlags, so bit 0 here answers for a different
    // edition than bit 0 of suiteFlags; a bit stored in the wrong word reads as another edition.
    static bool hasBusinessServerSecurity(const WindowsVersionInfo& i) { return (i.editionFlags >> 0) & 1u; }
    static bool hasClusterServer(const WindowsVersionInfo& i) { return (i.editionFlags >> 1) & 1u; }
    static bool hasSmallBusinessPremium(const WindowsVersionInfo& i) { return (i.editionFlags >> 2) & 1u; }
    static bool hasStorageExpress(const WindowsVersionInfo& i) { return (i.editionFlags >> 3) & 1u; }
    static bool hasStorageWorkgroup(const WindowsVersionInfo& i) { return (i.editionFlags >> 4) & 1u; }
    static bool hasEEdition(const WindowsVersionInfo& i) { return (i.editionFlags >> 6) & 1u; }
    static bool hasProfessional(const WindowsVersionInfo& i) { return (i.editionFlags >> 7) & 1u; }
    static bool hasFoundation(const WindowsVersionInfo& i) { return (i.editionFlags >> 8) & 1u; }
    static bool hasMultiPoint(const WindowsVersionInfo& i) { return (i.editionFlags >> 9) & 1u; }
    static bool hasHyperVServer(const WindowsVersionInfo& i) { return (i.editionFlags >> 10) & 1u; }
    static bool hasHomeServerPremium(const WindowsVersionInfo& i) { return (i.editionFlags >> 11) & 1u; }
    static bool hasSmallBusinessSolution(const WindowsVersionInfo& i) { return (i.editionFlags >> 12) & 1u; }
    static bool hasPreRelease(const WindowsVersionInfo& i) { return (i.editionFlags >> 13) & 1u; }
    static bool hasEvaluation(const WindowsVersionInfo& i) { return (i.editionFlags >> 14) & 1u; }
    static bool hasPremium(const WindowsVersionInfo& i) { return (i.editionFlags >> 15) & 1u; }
    static bool hasMultiPointPremium(const WindowsVersionInfo& i) { return (i.editionFlags >> 16) & 1u; }
    static bool hasThinPc(const WindowsVersionInfo& i) { return (i.editionFlags >> 17) & 1u; }
    static bool hasAutomotive(const WindowsVersionInfo& i) { return (i.editionFlags >> 18) & 1u; }
    static bool hasCountrySpecific(const WindowsVersionInfo& i) { return (i.editionFlags >> 19) & 1u; }
    static bool hasSingleLanguage(const WindowsVersionInfo& i) { return (i.editionFlags >> 20) & 1u; }
    static bool hasWin32s(const WindowsVersionInfo& i) { return (i.editionFlags >> 21) & 1u; }
    static bool hasWindows81Update(const WindowsVersionInfo& i) { return (i.editionFlags >> 22) & 1u; }
    static bool hasCoreConnected(const WindowsVersionInfo& i) { return (i.editionFlags >> 23) & 1u; }
    static bool hasEducation(const WindowsVersionInfo& i) { return (i.editionFlags >> 24) & 1u; }
    static bool hasIndustry(const WindowsVersionInfo& i) { return (i.editionFlags >> 25) & 1u; }
    static bool hasCore(const WindowsVersionInfo& i) { return (i.editionFlags >> 26) & 1u; }
    static bool hasProfessionalStudent(const WindowsVersionInfo& i) { return (i.editionFlags >> 27) & 1u; }
    static bool hasMobile(const WindowsVersionInfo& i) { return (i.editionFlags >> 28) & 1u; }
    static bool hasIotUap(const WindowsVersionInfo& i) { return (i.editionFlags >> 29) & 1u; }
    static bool hasSEdition(const WindowsVersionInfo& i) { return (i.editionFlags >> 30) & 1u; }
    static bool hasNanoServer(const WindowsVersionInfo& i) { return (i.editionFlags >> 31) & 1u; }
    // The third word restarts at bit 0 too: editionFlags2 = 0x21 sets bits 0 and 5, so
    // hasCloudStorage and hasCloudHostInfrastructure are true.
    static bool hasCloudStorage(const WindowsVersionInfo& i) { return (i.editionFlags2 >> 0) & 1u; }
    static bool hasArm64Server(const WindowsVersionInfo& i) { return (i.editionFlags2 >> 1) & 1u; }
    static bool hasPpiPro(const WindowsVersionInfo& i) { return (i.editionFlags2 >> 2) & 1u; }
    static bool hasConnectedCar(const WindowsVersionInfo& i) { return (i.editionFlags2 >> 3) & 1u; }
    static bool hasIndustryHandheld(const WindowsVersionInfo& i) { return (i.editionFlags2 >> 4) & 1u; }
    static bool hasCloudHostInfrastructure(const WindowsVersionInfo& i) { return (i.editionFlags2 >> 5) & 1u; }

    // Release and edition predicates; actual chooses the actual view, else the reported one.
    static bool isWindows30(const WindowsVersionInfo& i, bool actual);
    // Passing true for actual judges the system by its actual view when it differs from the
    // reported one; isSupported takes no such argument and, per its comment, goes by the reported
    // release.
    static bool isWindows31(const WindowsVersionInfo& i, bool actual);
    static bool isWindows311(const WindowsVersionInfo& i, bool actual);
    static bool isWindows95(const WindowsVersionInfo& i, bool actual);
    static bool isWindows95Sp1(const WindowsVersionInfo& i, bool actual);
    static bool isWindows95Osr2(const WindowsVersionInfo& i, bool actual);
    static bool isWindows95Osr25(const WindowsVersionInfo& i, bool actual);
    static bool isWindows98(const WindowsVersionInfo& i, bool actual);
    static bool isWindows98Sp1(const WindowsVersionInfo& i, bool actual);
    static bool isWindows98Se(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsMe(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsCe(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsCe4x(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsCe7OrLater(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNt31(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNt35(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNt351(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNt4(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNtUpTo4(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNtWorkstation(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNtServer(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNtPrimaryDomainController(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNtBackupDomainController(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNtEnterprise(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsNtDatacenter(const WindowsVersionInfo& i, bool actual);
    static bool isWindows2000(const WindowsVersionInfo& i, bool actual);
    static bool isWindows2000Professional(const WindowsVersionInfo& i, bool actual);
    static bool isWindows2000Server(const WindowsVersionInfo& i, bool actual);
    static bool isWindows2000AdvancedServer(const WindowsVersionInfo& i, bool actual);
    static bool isWindows2000Datacenter(const WindowsVersionInfo& i, bool actual);
    static bool isWindows2000DomainController(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsXpOrServer2003(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsXp(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsXpHome(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsXpProfessional(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003Web(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003Standard(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003Enterprise(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003Datacenter(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003DomainController(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003R2(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003R2Web(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003R2Standard(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003R2Enterprise(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003R2Datacenter(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2003R2DomainController(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsRt(const WindowsVersionInfo& i, bool actual);
    static bool isWindows81Update(const WindowsVersionInfo& i, bool actual);
    static bool isWindowsServer2012R2Update(const WindowsVersionInfo& i, bool actual);
    static bool isWindows10Through10240(const WindowsVersionInfo& i, bool actual);
    static bool isWindows10Through10586(const WindowsVersionInfo& i, bool actual);
    static bool isWindows10After10586(const WindowsVersionInfo& i, bool actual);
    // Unlike the predicates above, these two take no view selector, so each answers from a single
    // fixed reading of the record whichever view a caller has in mind.
    static bool isStorageServerEnterprise(const WindowsVersionInfo& i);
    static bool isStorageServerStandard(const WindowsVersionInfo& i);

    // The families from NT 6.0 on, each with its editions.
#define WINDOWS_FAMILY(version, any, ws, srv, web, std_, ent, dc, ctl) \
    static bool any(const WindowsVersionInfo& i, bool actual); \
    static bool ws(const WindowsVersionInfo& i, bool actual); \
    static bool srv(const WindowsVersionInfo& i, bool actual); \
    static bool web(const WindowsVersionInfo& i, bool actual); \
    static bool std_(const WindowsVersionInfo& i, bool actual); \
    static bool ent(const WindowsVersionInfo& i, bool actual); \
    static bool dc(const WindowsVersionInfo& i, bool actual); \
    static bool ctl(const WindowsVersionInfo& i, bool actual);
#include "core/WindowsFamilies.inc"
#undef WINDOWS_FAMILY

    // The supported-system rule over a record: false for a reported Windows 3.x, 95, 98, ME, CE,
    // NT 3.x and 4, 2000, XP or Server 2003; true otherwise.
    static bool isSupported(const WindowsVersionInfo& info);
};
