# markdown_block(PAGE MARKER NAME OUT): the body of the fenced block that follows the
# line "<!-- MARKER -->" in the Markdown text PAGE, as it stands, every line with its line
# end, into OUT. Stops, naming the page NAME, where there is no such marker or block.
# Included by the scripts that cut the documents' samples and build lines out of them.
function(markdown_block page marker name out)
  string(FIND "${page}" "<!-- ${marker} -->" at)
  if(at LESS 0)
    message(FATAL_ERROR "${name} has no \"<!-- ${marker} -->\"")
  endif()
  string(SUBSTRING "${page}" ${at} -1 rest)
  # The opening fence: the first line after the marker that starts with three backquotes.
  string(FIND "${rest}" "\n```" open)
  if(open LESS 0)
    message(FATAL_ERROR "${name}: no block after \"<!-- ${marker} -->\"")
  endif()
  math(EXPR open "${open} + 1")
  string(SUBSTRING "${rest}" ${open} -1 rest)
  string(FIND "${rest}" "\n" eol)
  math(EXPR eol "${eol} + 1")
  string(SUBSTRING "${rest}" ${eol} -1 rest)
  # The closing fence starts a line; with a newline in front, an empty body has one too.
  string(FIND "\n${rest}" "\n```" close)
  if(close LESS 0)
    message(FATAL_ERROR "${name}: the block after \"<!-- ${marker} -->\" does not end")
  endif()
  string(SUBSTRING "${rest}" 0 ${close} body)
  set(${out} "${body}" PARENT_SCOPE)
endfunction()
