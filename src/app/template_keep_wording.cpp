// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/template_keep_wording.h"

namespace sealmaker::templates {

// Maps a template-keeping error code to its Chinese text, with %2 left unfilled; unmatched codes
// give an empty string.
const char* ChineseWording(TemplateKeepErrorCode code) {
  using enum TemplateKeepErrorCode;
  switch (code) {
    case kSettingsNotKept:
      return "模板文件（.tpl）不能保存%2的设置，这些设置只能保存在JSON印章文件（.json）中";
  }
  return "";
}

}  // namespace sealmaker::templates
