#include "PanelEraser.h"

#include <QProgressBar>

#include "CommandGuard.h"
#include "FrameCatalogue.h"
#include "FrameSender.h"
#include "PanelCommandTexts.h"

namespace {

constexpr int kBeforeEraseMs = 20;
constexpr int kProgressSending = 50;
constexpr int kProgressFull = 100;
constexpr int kProgressRest = 0;

}  // namespace

PanelEraser::PanelEraser(FrameSender& sender, QProgressBar& progressBar, CommandCounter& commands,
                         PanelCommandHooks hooks)
    : sender_(sender), progressBar_(progressBar), commands_(commands), hooks_(std::move(hooks)) {}

void PanelEraser::erasePanel() {
    CommandGuard guard(commands_);
    const std::string confirm = PanelCommandTexts::confirmErase();
    if (!hooks_.confirm(confirm, confirm)) return;
    pauseWithEvents(kBeforeEraseMs);
    progressBar_.setValue(kProgressSending);
    if (!sender_.sendHexFrame(protocol::FrameCatalogue::EraseFrame)) {
        const std::string failed = PanelCommandTexts::eraseIncomplete();
        hooks_.inform(failed, failed, true);
        progressBar_.setValue(kProgressRest);
        hooks_.matchDeviceButtonsToPort();
        return;
    }
    progressBar_.setValue(kProgressFull);
    const std::string done = PanelCommandTexts::eraseDone();
    hooks_.inform(done, done, true);
    progressBar_.setValue(kProgressRest);
}
