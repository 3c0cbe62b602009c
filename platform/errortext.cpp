/*
 * Ends an error message with a full stop when its last character's code is above that of '.':
 * "Disk full" gets one, while an empty message or one ending in '.' or '!' stays as it is.
 */
#include "errortext.h"

QString errorDisplayText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
