#pragma once

#include <QString>

namespace vq {

// The toolkit's own texts (the file, print and message dialogs' buttons and
// labels) in the language `locale` names ("ru", "zh_CN"), from the
// translations the toolkit ships; an empty name, or one it has no
// translation for, leaves them English. A dialog built afterwards speaks it.
void useToolkitLanguage(const QString& locale);

}  // namespace vq
