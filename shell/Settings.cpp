/*
 * Holds the program's one settings record and one status record, each a function-local static
 * built on first use, and copies the settings a new song needs into tDocumentDefaults with the
 * playback size the caller gives.
 */
#include "shell/Settings.h"

#include "shell/Translation.h"

namespace vocora {

tSettingsClass &Settings()
{
    static tSettingsClass settings;
    return settings;
}

tProgramStatus &ProgramStatus()
{
    static tProgramStatus status;
    return status;
}

tDocumentDefaults DocumentDefaultsFromSettings(const tSettingsClass &s, int playWidth, int playHeight)
{
    tDocumentDefaults d;
    d.TweakWinampTimings = s.VocoraDoesTimings;
    d.RightToLeft = s.R2LReading;
    d.Multibyte = s.UseMultibyte;
    d.AltDrawingMode = s.AltDrawingMode;
    d.FirstLineIsTop = s.FLTL;
    // PrevAlign is an int narrowed to one byte here; the default 1 passes through unchanged.
    d.PreviewAlign = static_cast<uint8_t>(s.PrevAlign);
    d.PreviewHalfSize = s.HalfSize;
    d.PreviewBlend = s.BlendBG;
    d.PreviewFadeIn = s.FadeinPreview;
    d.PlayWidth = playWidth;
    d.PlayHeight = playHeight;
    d.MainPartName = Translate("Main Part");
    return d;
}

} // namespace vocora
