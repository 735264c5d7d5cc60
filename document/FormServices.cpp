/*
 * Keeps one process-wide tFormServices, replaced whole by SetFormServices; FormText and
 * FormMessage call its functions and fall back when the one they need is empty.
 */
#include "document/FormServices.h"

#include "platform/MessageBoxFlags.h"

namespace vocora {
namespace {

tFormServices &Services()
{
    static tFormServices services;
    return services;
}

} // namespace

void SetFormServices(tFormServices services)
{
    Services() = std::move(services);
}

QString FormText(const char *text)
{
    return Services().Translate ? Services().Translate(text) : QString::fromUtf8(text);
}

int FormMessage(const QString &text, const QString &caption, unsigned flags, QWidget *parent)
{
    return Services().MessageBox ? Services().MessageBox(text, caption, flags, parent) : IDCANCEL;
}

} // namespace vocora
