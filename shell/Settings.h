#pragma once
// The one settings record of the program, filled at start and saved at the
// end of the run. Plain data: the store that reads and writes it stands apart.

#include "document/VocoraData.h"

#include <string>

namespace vocora {

class tSettingsClass {
public:
    // MiscSettings
    bool VocoraDoesTimings = true;
    bool R2LReading = false;
    bool AltDrawingMode = false;
    bool UseMultibyte = true;
    bool FadeinPreview = true;
    bool FLTL = true;
    bool HideTaskbar = true;
    bool UseWinFS = false;
    std::string Language = "default";
    // PreviewMode
    bool HalfSize = true;
    bool BlendBG = false;
    int PrevAlign = 1;
    // eMultiMon
    std::string PlayMon;
    std::string CtrlMon;
    bool FullScreen = true;
    // Tips
    bool TipsEnabled = true;
};

tSettingsClass &Settings();

// What the program is doing right now, for dialogs that care.
struct tProgramStatus {
    bool InPlaybackMode = false;
    bool SuppressEmbedProgress = false;
};
tProgramStatus &ProgramStatus();

// The defaults of a new song from the settings record; the playback
// monitor's size comes from the window layer.
tDocumentDefaults DocumentDefaultsFromSettings(const tSettingsClass &settings, int playWidth, int playHeight);

} // namespace vocora
