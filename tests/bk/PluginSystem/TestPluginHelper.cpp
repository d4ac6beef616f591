// A shared library that a test plug-in needs, found beside the plug-in through its run path.

extern "C" int brakanTestPluginHelperValue() { return 42; }
