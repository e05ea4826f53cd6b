/*
 * Tests how an operating system is classified from os-release text and a kernel string, and the
 * Windows version rules. Those rules cover which systems count as supported, how numeric ids map
 * to platforms, product types and processors, how a product value sets edition flags, and how
 * service packs are derived. The helpers nt and nine build the version records the Windows tests
 * feed in.
 */
#include "core/OsInfo.h"
#include "core/WindowsVersion.h"

#include <gtest/gtest.h>

TEST(OsInfoTest, ReleaseFileAndKernel)
{
    // Each case gives the os-release text, the kernel string, and the expected kind, major, minor
    // and name, with -1 where no part is expected. In the Arch case, os-release carries only
    // BUILD_ID, so 6 and 6 can only come from the kernel string "6.6.7-arch1-1". In the fedora
    // case, the quoted ID and CRLF line ends still yield major 39 under the plain Linux kind.
    struct Case { const char* osRelease; const char* kernel; int kind; int major; int minor; const char* name; };
    const Case cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\nVERSION_ID=\"12\"\n", "6.1.0", OsInfo::Debian, 12, -1, "Debian"},
        {"ID=ubuntu\nID_LIKE=debian\nVERSION_ID=\"22.04\"\n", "5.15.0", OsInfo::Ubuntu, 22, 4, "Ubuntu"},
        {"ID=\"opensuse-leap\"\nVERSION_ID=\"15.5\"\n", "", OsInfo::Suse, 15, 5, "Suse"},
        {"ID=arch\nBUILD_ID=rolling\n", "6.6.7-arch1-1", OsInfo::Arch, 6, 6, "Arch"},
        {"ID='fedora'\r\nVERSION_ID=39\r\n", "", OsInfo::Linux, 39, -1, "Linux"},
        {"", "", OsInfo::Linux, -1, -1, "Linux"},
    };
    for (const Case& c : cases) {
        const OsInfo info = OsInfo::fromReleaseText(c.osRelease, c.kernel);
        EXPECT_EQ(info.kind(), c.kind) << c.osRelease;
        EXPECT_EQ(info.majorVersion(), c.major) << c.osRelease;
        EXPECT_EQ(info.minorVersion(), c.minor) << c.osRelease;
        EXPECT_EQ(info.typeName(), c.name) << c.osRelease;
    }
    // typeName also works on a bare number: 5 gives "Windows", and 9 falls outside and gives
    // "Unknown".
    EXPECT_EQ(OsInfo::typeName(5), "Windows");
    EXPECT_EQ(OsInfo::typeName(9), "Unknown");
    EXPECT_TRUE(OsInfo::isSupportedWindows());  // the Windows version cannot be read here
}

namespace {
// Fills the reported and actual views with the same NT version, so a check reading either view
// sees the same system; build defaults to 0.
WindowsVersionInfo nt(unsigned major, unsigned minor, WinProductType type, unsigned build = 0)
{
    WindowsVersionInfo i;
    i.reported.platform = i.actual.platform = WinPlatform::WinNT;
    i.reported.majorVersion = i.actual.majorVersion = major;
    i.reported.minorVersion = i.actual.minorVersion = minor;
    i.reported.buildNumber = i.actual.buildNumber = build;
    i.productType = type;
    return i;
}
// Only the reported view is set, with major 4; the actual view keeps its defaults.
WindowsVersionInfo nine(unsigned minor, unsigned build)
{
    WindowsVersionInfo i;
    i.reported.platform = WinPlatform::Win9x;
    i.reported.majorVersion = 4;
    i.reported.minorVersion = minor;
    i.reported.buildNumber = build;
    return i;
}
}  // namespace

TEST(WindowsVersionTest, SupportedSystems)
{
    using T = WinProductType;
    WindowsVersionInfo r2 = nt(5, 2, T::Server);
    r2.suiteFlags |= 1u << 17;  // server R2
    WindowsVersionInfo xpHomeAsServer = nt(5, 1, T::Unknown);
    xpHomeAsServer.suiteFlags |= 1u << 6;  // personal
    WindowsVersionInfo ce;
    ce.reported.platform = WinPlatform::WinCE;
    ce.reported.majorVersion = 7;
    WindowsVersionInfo win31;
    win31.reported.platform = WinPlatform::Win3x;
    win31.reported.minorVersion = 10;

    // The expectations refuse only listed combinations. NT 3.20, a 9x minor of 50 and an
    // all-default record all count as supported, so anything the rules do not match passes.
    struct Case { const char* name; WindowsVersionInfo info; bool supported; };
    const Case cases[] = {
        {"XP Professional", nt(5, 1, T::Workstation), false},
        {"XP Professional x64", nt(5, 2, T::Workstation), false},
        {"XP Home", xpHomeAsServer, false},
        {"Server 2003", nt(5, 2, T::Server), false},
        {"Server 2003 R2", r2, true},
        {"Server 2003 domain controller", nt(5, 2, T::DomainController), true},
        {"2000", nt(5, 0, T::Server), false},
        {"NT 4", nt(4, 0, T::Workstation), false},
        {"NT 3.51", nt(3, 51, T::Server), false},
        {"NT 3.20", nt(3, 20, T::Server), true},
        {"Vista", nt(6, 0, T::Workstation), true},
        {"10", nt(10, 0, T::Workstation, 19045), true},
        {"95", nine(0, 950), false},
        {"98 SE", nine(10, 2222), false},
        {"ME", nine(90, 3000), false},
        {"9x build the rules do not cover", nine(50, 3000), true},
        {"95 SP1 by its build, any minor", nine(10, 1000), false},
        {"CE 7", ce, false},
        {"3.1", win31, false},
        {"unknown", WindowsVersionInfo(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsVersion::isSupported(c.info), c.supported) << c.name;

    // The supported test reads the reported view: XP reported on a newer system is refused.
    WindowsVersionInfo compat = nt(10, 0, T::Workstation);
    compat.reported.majorVersion = 5;
    compat.reported.minorVersion = 1;
    EXPECT_FALSE(WindowsVersion::isSupported(compat));
    EXPECT_TRUE(WindowsVersion::isWindows10(compat, true));
    EXPECT_FALSE(WindowsVersion::isWindows10(compat, false));
}

TEST(WindowsVersionTest, MappingsAndEditions)
{
    EXPECT_EQ(WindowsVersion::platformFromId(1), WinPlatform::Win9x);
    EXPECT_EQ(WindowsVersion::platformFromId(0), WinPlatform::Unknown);
    EXPECT_EQ(WindowsVersion::productTypeFromByte(2), WinProductType::DomainController);
    EXPECT_EQ(WindowsVersion::productTypeFromByte(3), WinProductType::Server);
    EXPECT_EQ(WindowsVersion::processorFromArchitecture(9), WinProcessor::x64);
    EXPECT_EQ(WindowsVersion::processorFromArchitecture(10), WinProcessor::x86);
    EXPECT_EQ(WindowsVersion::processorFromArchitecture(11), WinProcessor::Unknown);

    WindowsVersionInfo i = nt(6, 1, WinProductType::Server);
    // With this combined mask, a 6.1 server passes both the Enterprise and the Datacenter check at
    // once, while isWindows7 stays false for the server product type.
    i.suiteFlags = WindowsVersion::suiteFlagsFromMask(0x0002 | 0x0080 | 0x0020);
    EXPECT_TRUE(WindowsVersion::isWindowsServer2008R2Enterprise(i, false));
    EXPECT_TRUE(WindowsVersion::isWindowsServer2008R2Datacenter(i, false));
    EXPECT_FALSE(WindowsVersion::isWindows7(i, false));

    WindowsVersionInfo p;
    // Per the expectations, value 15 sets both the processor and an edition flag. Value 51 sets
    // none of the three flag words, and 110 sets cloud storage.
    WindowsVersion::applyProductValue(p, 15);
    EXPECT_EQ(p.actual.processor, WinProcessor::ia64);
    EXPECT_TRUE(WindowsVersion::hasEnterprise(p));
    WindowsVersionInfo none;
    WindowsVersion::applyProductValue(none, 51);
    EXPECT_EQ(none.suiteFlags | none.editionFlags | none.editionFlags2, 0u);
    WindowsVersion::applyProductValue(none, 110);
    EXPECT_TRUE(WindowsVersion::hasCloudStorage(none));

    // Both start at 9, so each expectation proves servicePack9x wrote the value rather than
    // leaving it.
    std::uint16_t ma = 9, mi = 9;
    WindowsVersion::servicePack9x(4, 10, 1000, ma, mi);  // the first rule wins
    EXPECT_EQ(ma, 1);
    EXPECT_EQ(mi, 0);
    // Minor 0 with build 1300 yields service pack 2.5, both parts written.
    WindowsVersion::servicePack9x(4, 0, 1300, ma, mi);
    EXPECT_EQ(ma, 2);
    EXPECT_EQ(mi, 5);
    // Empty text gives 0; otherwise the number is read from the end of the text, here 3.
    EXPECT_EQ(WindowsVersion::servicePackFromText(L""), 0);
    EXPECT_EQ(WindowsVersion::servicePackFromText(L"Service Pack 3"), 3);

    WindowsVersionInfo rt = nt(6, 2, WinProductType::Workstation);
    rt.actual.processor = WinProcessor::arm;
    EXPECT_TRUE(WindowsVersion::isWindowsRt(rt, false));  // reads the actual processor in both views
    // Build 19045 lies after 10586, so this NT 10.0 workstation matches.
    EXPECT_TRUE(WindowsVersion::isWindows10After10586(nt(10, 0, WinProductType::Workstation, 19045), false));
}
