// Any bytes as a site file: the reader never crashes or hangs, a file it takes
// is written back as a file that reads as the same site, and the plan's
// refusals and both reports can be made of it.

#include "FuzzCheck.h"
#include "PlanRules.h"
#include "Reports.h"
#include "SiteText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const site::SiteRead read =
        site::parseSite(std::string(reinterpret_cast<const char*>(data), size));
    if (read.problem) {
        FUZZ_CHECK(!site::describe(*read.problem).empty());
        return 0;
    }
    const std::string written = site::siteBytes(read.site);
    const site::SiteRead again = site::parseSite(written);
    FUZZ_CHECK(!again.problem);
    FUZZ_CHECK(again.site == read.site);
    FUZZ_CHECK(site::siteBytes(again.site) == written);
    for (const site::Refusal& refusal : site::planRefusals(read.site)) {
        FUZZ_CHECK(!site::describe(refusal, read.site).empty());
    }
    FUZZ_CHECK(site::reportCsv(read.site).startsWith("\xEF\xBB\xBF"));
    FUZZ_CHECK(!site::reportHtml(read.site, "d", "v").contains("<script"));
    return 0;
}
