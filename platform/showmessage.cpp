#include "showmessage.h"

#include "messageform.h"
#include "modalrunner.h"

void ShowMessage(const QString &message)
{
    MessageForm form(message);
    ModalRunner::exec(form);
}
