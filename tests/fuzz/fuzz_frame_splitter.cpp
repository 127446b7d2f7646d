// The virtual panel's cut of a run with no silence in it: the pieces give the
// run back, each piece after leading noise starts with FD, and a run that is
// taken apart is taken apart into recognised frames. Runs of any length, so
// a search that grows faster than the run shows up as a timeout.

#include "FuzzCheck.h"
#include "PanelFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sim::Bytes run(data, data + size);
    const std::vector<sim::Bytes> pieces = sim::takeApart(run);
    FUZZ_CHECK(!pieces.empty());
    sim::Bytes joined;
    for (const sim::Bytes& piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
    FUZZ_CHECK(joined == run);
    if (pieces.size() > 1) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i == 0 && pieces[0].front() != 0xFD) continue;  // noise before the first FD
            FUZZ_CHECK(pieces[i].size() >= 2 && pieces[i].front() == 0xFD);
            FUZZ_CHECK(sim::parsePanelFrame(pieces[i]).kind != sim::FrameKind::Unknown);
        }
    }
    for (const sim::Bytes& piece : pieces) {
        FUZZ_CHECK(!sim::describeFrame(sim::parsePanelFrame(piece)).empty());
    }
    return 0;
}
