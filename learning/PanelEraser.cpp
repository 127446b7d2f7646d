#include "PanelEraser.h"

#include "FrameCatalogue.h"
#include "GbkCodec.h"
#include "PanelCommandTexts.h"
#include "ProgressBarValues.h"

using namespace command;

namespace {

constexpr std::chrono::milliseconds kBeforeErase{20};
constexpr int kProgressSending = 50;

}  // namespace

namespace PanelEraser {

Command erasePanel() {
    // Each box of the erase carries its text as its caption too; the failure's
    // caption is its first sentence.
    const QString confirm = Gbk::toQString(PanelCommandTexts::confirmErase());
    const QString done = Gbk::toQString(PanelCommandTexts::eraseDone());
    const QString failed = Gbk::toQString(PanelCommandTexts::eraseIncomplete());
    const QString failedCaption = Gbk::toQString(PanelCommandTexts::eraseIncompleteCaption());
    return {QStringLiteral("擦除面板"),
            {Ask{confirm, confirm}, Wait{kBeforeErase}, Progress{kProgressSending},
             Send{std::string(protocol::FrameCatalogue::EraseFrame)},
             Progress{ProgressBarValues::kFull}, Inform{done, done, true},
             Progress{ProgressBarValues::kRest}},
            {Inform{failed, failedCaption, true}, Progress{ProgressBarValues::kRest}}};
}

}  // namespace PanelEraser
