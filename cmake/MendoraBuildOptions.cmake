# The compile and link options every Mendora target takes, as one interface target to link
# PRIVATE: warnings on, and with MENDORA_SANITIZE the address and undefined-behaviour
# sanitizers. Libraries outside the project keep their own options.
option(MENDORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(mendora_build_options INTERFACE)
target_compile_options(mendora_build_options INTERFACE -Wall -Wextra)
if(MENDORA_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
    target_compile_options(mendora_build_options INTERFACE ${sanitizers} -fno-omit-frame-pointer)
    target_link_options(mendora_build_options INTERFACE ${sanitizers})
endif()
