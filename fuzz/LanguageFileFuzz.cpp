// A language file on arbitrary bytes: the INI reader, then translation
// through it as the program does.
#include "fuzz/FuzzInputFile.h"
#include "services/Translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto path = vocora::fuzz::WriteInput(data, size, ".ini");
    vocora::tIniFile ini;
    if (ini.Load(path)) {
        ini.Text("info", "Language", "");
        ini.Integer("info", "FontSize", 0);
    }
    vocora::tTranslator translator;
    translator.Configure(path.parent_path(), path.stem().string());
    translator.LoadLanguage();
    translator.Translate("Play Karaoke");
    translator.Translate("Welcome to");
    translator.FontSizeDelta();
    return 0;
}
