#pragma once
// Which configuration file the window is read from and written to: the
// autosave file at start and at exit, and the caption that names the file in
// use. Opening and saving under another name join here with the file dialog.

class QWidget;
struct ProgramValues;

class ConfigSteps {
public:
    ConfigSteps(ProgramValues& values, QWidget& window);

    // At start: the autosave file becomes the file in use and is loaded.
    void autoloadConfig();
    // At exit: the window is saved into the autosave file, whatever file was
    // in use before. The caption stays as it is.
    void autosaveConfig();
    // The caption becomes baseTitle followed by the path of the file in use.
    void updateCaption();

private:
    // The configuration file format plugs in here: read the window from, and
    // write it into, the file named by currentConfigPath. Until it does, the
    // window keeps its definition at start and nothing is written at exit.
    void loadConfig();
    void saveConfig();

    ProgramValues& values_;
    QWidget& window_;
};
