#include "PanelWriter.h"

#include "FrameCatalogue.h"
#include "GbkCodec.h"
#include "PanelCommandTexts.h"
#include "ProgressBarValues.h"
#include "WriteRules.h"

using namespace command;
namespace WriteRules = panel::WriteRules;
using std::chrono::milliseconds;

namespace {

// The panel needs these pauses around the begin frame, after every entry and
// around the end frame; they are the only pacing of the write.
constexpr milliseconds kBeforeBegin{20};
constexpr milliseconds kAfterBegin{200};
constexpr milliseconds kAfterEntry{200};
constexpr milliseconds kBeforeEnd{100};
constexpr milliseconds kAfterEnd{200};

QString text(const std::string& gbk) { return Gbk::toQString(gbk); }

}  // namespace

namespace PanelWriter {

Command writeLearningTable(const panel::LearningRows& rows) {
    const QString name = QStringLiteral("写入面板");
    const QString caption = text(PanelCommandTexts::infoCaption());
    if (const auto message = WriteRules::firstRefusal(rows)) {
        return {name, {Inform{text(*message), caption, false}}, {}};
    }

    // The begin frame is already out when the user cancels; the panel drops
    // the open write at the next begin or when it leaves configuration state.
    Command write{name,
                  {Wait{kBeforeBegin}, Send{std::string(protocol::FrameCatalogue::WriteBeginFrame)},
                   Wait{kAfterBegin}, Ask{text(PanelCommandTexts::confirmWrite()), caption}},
                  {}};
    for (int r = 1; r <= panel::kRowCount; ++r) {
        if (auto frame = WriteRules::entryFrame(r, rows[static_cast<std::size_t>(r - 1)])) {
            write.steps.push_back(Send{std::move(*frame)});
            write.steps.push_back(Wait{kAfterEntry});
        }
        // Rows that are not sent move the bar at once.
        write.steps.push_back(Progress{WriteRules::progressAfterRow(r)});
    }
    write.steps.insert(
        write.steps.end(),
        {Wait{kBeforeEnd}, Send{std::string(protocol::FrameCatalogue::WriteEndFrame)},
         Wait{kAfterEnd}, Progress{ProgressBarValues::kFull},
         Inform{text(PanelCommandTexts::writeDone()), caption, false},
         Progress{ProgressBarValues::kRest}});
    // The bar keeps the place where the write stopped while the message is open.
    write.onSendFailure = {Inform{text(PanelCommandTexts::writeIncomplete()), caption, true},
                           Progress{ProgressBarValues::kRest}};
    return write;
}

}  // namespace PanelWriter
