# SPDX-License-Identifier: MIT
# The style test: every C++ file git knows of, as .clang-format formats it.
execute_process(COMMAND ${GIT} ls-files *.cpp *.h OUTPUT_VARIABLE files RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "git ls-files failed")
endif()
string(REPLACE "\n" ";" files "${files}")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "files differ from the style of .clang-format (clang-format -i FILE)")
endif()
