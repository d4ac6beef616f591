# Fails unless README.md quotes SOURCE whole, as a fenced C++ block: the README's
# getting-started host is the example that is built and run.
file(READ ${README} readme)
file(READ ${SOURCE} source)
string(FIND "${readme}" "```cpp\n${source}```" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md does not quote ${SOURCE} as it stands")
endif()
