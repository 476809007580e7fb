// libplayroom.so: the native library the Java host loads. Its contents come from the static
// libraries it links whole (the host bridge with JNI_OnLoad and the host callbacks, the
// engine); the app's own entry points are added to this target as they are written.
