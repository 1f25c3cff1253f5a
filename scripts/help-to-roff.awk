# SPDX-License-Identifier: GPL-3.0-or-later
# Turns one command's help (`sealmaker help COMMAND`) into roff for its subsection of the manual
# page. The help is laid out for a terminal of 80 columns; set as it is (.nf) it would stand
# indented in the page and run past the page's right edge, so each part is set in fill mode and
# man wraps it to whatever width the reader's terminal has:
#   "Usage: ..." and its indented further lines   a synopsis (.SY/.YS), broken only between
#                                                 options, never inside "[--opt VALUE]"
#   a line such as "Options:" and the rows below  a list (.TP) of the names and what they are
#   any other text                                paragraphs (.PP), one per blank-line gap
#
#   awk -f help-to-roff.awk HELP.txt

# roff text: backslashes, hyphens (which roff would take for breakable hyphens) and a leading dot
# or quote escaped.
function roff(text) {
  gsub(/\\/, "\\e", text)
  gsub(/-/, "\\-", text)
  if (text ~ /^[.']/) text = "\\&" text
  return text
}

# The names of a row with the options in bold: "-o, --output <OUT>".
function names_roff(names,    words, n, i, word, comma, out) {
  n = split(names, words, " ")
  out = ""
  for (i = 1; i <= n; i++) {
    word = words[i]
    comma = sub(/,$/, "", word)
    word = roff(word)
    if (word ~ /^\\-/) word = "\\fB" word "\\fR"
    out = out (i > 1 ? " " : "") word (comma ? "," : "")
  }
  return out
}

# A synopsis' words: a space may break the line only outside brackets or before a bracket that
# opens a group of its own, and never between an option and its value, so that "[--sign ID.p12",
# "-o OUT" and "(-t SEAL | --shape round|square)" stay whole and a long usage wraps between its
# groups.
function synopsis_roff(text,    out, depth, i, c, next_c, word_start) {
  out = ""
  depth = 0
  word_start = substr(text, 1, 1)
  for (i = 1; i <= length(text); i++) {
    c = substr(text, i, 1)
    next_c = substr(text, i + 1, 1)
    if (c == "[" || c == "(") depth++
    if (c == "]" || c == ")") depth--
    if (c == " ") {
      if (depth > 0 && next_c != "[" && next_c != "(") c = "\\ "
      if (depth == 0 && word_start == "-" && next_c !~ /[-[(|]/) c = "\\ "
      word_start = next_c
    }
    out = out c
  }
  gsub(/-/, "\\-", out)
  return out
}

function end_synopsis() {
  if (usage == "") return
  print ".SY \"" command "\""
  print synopsis_roff(usage)
  print ".YS"
  usage = ""
  paragraph_due = 1
}

function end_row() {
  if (row_names == "") return
  print ".TP"
  print names_roff(row_names)
  print roff(row_text)
  row_names = row_text = ""
}

BEGIN { paragraph_due = 1 }

# The usage and its further lines, which are indented: "Usage: sealmaker render round|square
# ...", the command's name in bold at the synopsis' head.
/^Usage: / {
  end_row()
  in_list = 0
  command = $2
  first = 3
  if ($3 ~ /^[a-z]+$/) {
    command = command " " $3
    first = 4
  }
  usage = ""
  for (i = first; i <= NF; i++) usage = usage (usage == "" ? "" : " ") $i
  in_usage = 1
  next
}
in_usage && /^ / {
  for (i = 1; i <= NF; i++) usage = usage " " $i
  next
}
{ in_usage = 0; end_synopsis() }

/^$/ { end_row(); in_list = 0; paragraph_due = 1; next }

# A list's heading, such as "Options:".
/^[A-Z][a-z]+:$/ {
  end_row()
  print ".PP"
  print roff($0)
  in_list = 1
  paragraph_due = 0
  next
}

# A row of the list: its names, two spaces or more, what they are; names too wide for the column
# have what they are on the lines below.
in_list && /^  [^ ]/ {
  end_row()
  line = substr($0, 3)
  if (match(line, /  +/)) {
    row_names = substr(line, 1, RSTART - 1)
    row_text = substr(line, RSTART + RLENGTH)
  } else {
    row_names = line
    row_text = ""
  }
  next
}
in_list && /^   / {
  line = $0
  sub(/^ +/, "", line)
  row_text = row_text (row_text == "" ? "" : " ") line
  next
}

# Text: a paragraph, or its next line.
{
  if (row_names != "") {
    end_row()
    paragraph_due = 1
  }
  in_list = 0
  if (paragraph_due) print ".PP"
  paragraph_due = 0
  print roff($0)
}

END { end_synopsis(); end_row() }
