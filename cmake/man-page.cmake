# One translated manual page made from its template: IN (the template
# po4a-translate wrote) configured into OUT, with the release date and the
# version the English page names. TMAC, for Chinese and Japanese, names
# groff's setup for the language: without it groff breaks lines at spaces
# only, and a paragraph of CJK text has none.
configure_file(${IN} ${OUT} @ONLY)
if(TMAC)
  file(READ ${OUT} page)
  # Left adjusted: justified CJK lines would stretch at their few spaces.
  string(REGEX REPLACE "\n\\.TH " "\n.mso ${TMAC}.tmac\n.ad l\n.TH " page "${page}")
  file(WRITE ${OUT} "${page}")
endif()
