#pragma once
// Tells the player where a composed mail went when it did not reach a mail client: the
// outbox file it was saved as, or that no mail could be made.
#include "platform/MailComposer.h"

namespace wd {

class AlertView;
class LocalizedStrings;

void reportMailResult(AlertView& alertView, const LocalizedStrings& strings, const platform::MailResult& result);

}  // namespace wd
