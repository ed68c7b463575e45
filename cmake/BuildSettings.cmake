# Non-secret build settings. Keys and secrets are never set here: they are read at
# run time (see platform/core/Secrets.h).
set(MORVIK_STORE_ADDRESS "https://itunes.apple.com" CACHE STRING "Address of the app store")
set(MORVIK_STORE_APP_ID "588451211" CACHE STRING "The app's id in the store")
set(MORVIK_WEB_ADDRESS "www.morvik.com" CACHE STRING "The app's web site, as shown to the user")
set(MORVIK_FEEDBACK_ADDRESS "support@morvik.com" CACHE STRING "Feedback and support mail address")
set(MORVIK_TUTORIAL_PAGE "https://www.youtube.com/watch?v=morviktutor" CACHE STRING "Tutorial video page")
set(MORVIK_TUTORIAL_VIDEO_ID "morviktutor" CACHE STRING "Tutorial video id")
set(MORVIK_TUTORIAL_MOVIE "https://www.morvik.com/media/tutorial.mp4" CACHE STRING "Tutorial movie address")
set(MORVIK_GALLERY_SERVER "https://www.morvik.com" CACHE STRING "Gallery server base URL")
set(MORVIK_GALLERY_WEB_ADDRESS "https://www.morvik.com" CACHE STRING "Gallery web address")
set(MORVIK_VIMEO_HOST "https://vimeo.com" CACHE STRING "Vimeo host")
set(MORVIK_SHARING_VIA "morvik" CACHE STRING "Name the sharing menu adds to posts")
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildSettings.h.in
               ${PROJECT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
