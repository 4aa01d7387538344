# Writes the AppStream data from its template with the build's pages:
#   vorlund_write_metainfo(TEMPLATE OUTPUT DONATE_URL BACKUP_URL)
# A page that is a web address ("http://" or "https://", in lower case as
# AppStream takes them) becomes a <url> entry, the donation page of type
# "donation" and the backup advice of type "help", in place of
# @VORLUND_METAINFO_PAGES@. A help topic ("#N") or any other address is left
# out: AppStream takes web addresses only. The addresses hold no
# blanks, quotes or angle brackets (the top CMakeLists.txt checks), so "&" is
# all that needs escaping.

function(vorlund_metainfo_page out type address)
  if(address MATCHES "^https?://")
    string(REPLACE "&" "&amp;" address "${address}")
    set(${out} "${${out}}\n  <url type=\"${type}\">${address}</url>" PARENT_SCOPE)
  endif()
endfunction()

function(vorlund_write_metainfo template output donate backup)
  set(VORLUND_METAINFO_PAGES "")
  vorlund_metainfo_page(VORLUND_METAINFO_PAGES donation "${donate}")
  vorlund_metainfo_page(VORLUND_METAINFO_PAGES help "${backup}")
  configure_file(${template} ${output} @ONLY)
endfunction()
