# Copies the .pot IN to OUT naming UTF-8 as its charset, as the tools that
# read it as a catalogue (msgfilter) want; xgettext leaves it CHARSET.
file(READ ${IN} pot)
string(REPLACE "charset=CHARSET" "charset=UTF-8" pot "${pot}")
file(WRITE ${OUT} "${pot}")
