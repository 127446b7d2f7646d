#pragma once
// The tool's one window. It holds the panel's configuration as a value and
// builds its controls from the layout table as views of it, runs the
// start-up and shut-down sequences, and wires the signals of the controls,
// the port and the commands to the small objects that do the work; the
// wiring is all in wireSignals.

#include <QMainWindow>
#include <memory>

#include "PanelConfig.h"
#include "Site.h"
#include "WindowControls.h"

class BusConnection;
class BusLogPage;
class ConfigSteps;
class ControlState;
class DeviceButtons;
class LearningTable;
class QCloseEvent;
class QLabel;
class ScanPage;
class SiteCommissioning;
class SitePage;
class WindowConfigUi;
struct ProgramValues;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Creates the window with every control as the layout defines it. The
    // start-up sequence is not run here: main() calls startUpSequence() right
    // after construction, so that tests can also see the window as defined.
    explicit MainWindow(ProgramValues& values);
    ~MainWindow() override;

    // The control named objectName, for tests and tools; a missing name is a fault.
    template <class T>
    T* control(const QString& objectName) const {
        T* found = findChild<T*>(objectName);
        if (!found) qFatal("MainWindow has no control %s", qUtf8Printable(objectName));
        return found;
    }

    // The eight start-up steps in their order; runs once, later calls do nothing.
    void startUpSequence();

    // The one text part of the status bar 状态条1: the window's state, or a
    // line shown over it until the state changes (a file saved).
    QString statusText() const;
    void setStatusText(const QString& text);

    ProgramValues& values() { return values_; }
    // The panel as the window shows it: rows, port texts and settings.
    const panel::PanelConfig& panelConfig() const { return config_; }
    const WindowControls& controls() const { return controls_; }
    DeviceButtons& deviceButtons() { return *deviceButtons_; }
    LearningTable& learningTable() { return *learningTable_; }
    ConfigSteps& configSteps() { return *configSteps_; }
    WindowConfigUi& configUi() { return *configUi_; }
    // The port, the frame sender, the command runner, the burst and receive monitors.
    BusConnection& busConnection() { return *bus_; }
    // The page 现场调试, and the site open there (none before one is created or opened).
    SitePage& sitePage() { return *sitePage_; }
    SiteCommissioning& commissioning() { return *commissioning_; }
    const site::Site* openSite() const;
    BusLogPage& busLogPage() { return *busLogPage_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildStatusBar();
    void wireSignals();
    void wirePort();
    void wireScanPage();
    void wireBusLog();
    // The bus log's file could not be made or written: said once per opening.
    void showLogFailure(const QString& path, const QString& reason);
    void wireSitePage();
    void wireCommissioning();
    // A site's panel shown on the learning page and in the settings lists.
    void showSitePanel(const panel::PanelConfig& planned);
    // A configuration read from a file: its rows and port texts.
    void showFileValues(const panel::PanelConfig& loaded);
    command::Command settingCommand(PanelSetting setting);
    void runCommand(command::Command command);
    void toggleAlwaysOnTop();
    void shutDownSequence();
    void commandRunning(bool running);

    ProgramValues& values_;
    panel::PanelConfig config_;
    WindowControls controls_;
    QLabel* statusLine_ = nullptr;
    std::unique_ptr<DeviceButtons> deviceButtons_;
    std::unique_ptr<LearningTable> learningTable_;
    std::unique_ptr<WindowConfigUi> configUi_;
    std::unique_ptr<ConfigSteps> configSteps_;
    std::unique_ptr<BusConnection> bus_;
    ControlState* controlState_ = nullptr;
    ScanPage* scanPage_ = nullptr;
    BusLogPage* busLogPage_ = nullptr;
    SitePage* sitePage_ = nullptr;
    SiteCommissioning* commissioning_ = nullptr;
    bool startedUp_ = false;
    bool shutDown_ = false;
    // A close that came while a command ran; it is made when the command ends.
    bool closePending_ = false;
    // The learning row (1..48) whose data box takes the keyboard when the
    // command ends (a refused write); 0 for none.
    int refusedRow_ = 0;
};
