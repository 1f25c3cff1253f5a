// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "template/template_keeping.h"

namespace sealmaker::templates {

// The Chinese wording of the codes of what a template cannot keep (UTF-8), as app::WordedAs
// asks for it. It stands in the codes' own namespace: WordedAs is a template that finds the
// wording of a code by the code's type, which looks in the namespace where the code is declared.
const char* ChineseWording(TemplateKeepErrorCode code);

}  // namespace sealmaker::templates
