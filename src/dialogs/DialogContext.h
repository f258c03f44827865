#pragma once

#include <QString>
#include <functional>

class ConfigStore;
class HelpMenu;
class ScreenReaders;
class Sound;
class Speech;
class TextBoxSpeech;
class UserSettings;

// What the program's dialogs speak, play and read through; owned by the program's root object.
struct DialogContext {
    Speech &speech;
    HelpMenu &help;
    ScreenReaders &screenReaders;
    Sound &sound;
    UserSettings &settings;
    ConfigStore &config;
    QString endSound;                    // "ir_end.wav", played when a line box or the viewer closes
    std::function<void()> closeMainIme;  // switches the main window's input method off; may be empty
    TextBoxSpeech *boxSpeech = nullptr;  // makes the focused text box speak; none: the boxes are silent
};
