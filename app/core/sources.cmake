skyvane_domain_sources(
    AppEntry.h
    AppException.h
    Console.h
    ErrorLog.cpp ErrorLog.h
    Logging.cpp Logging.h
    OnWorker.h
    Timeout.h
    UserMessage.cpp UserMessage.h
    Zone.cpp Zone.h
)
skyvane_screen_sources(
    AppMain.cpp AppMain.h
    AppServices.cpp AppServices.h
    SkyvaneAppState.cpp SkyvaneAppState.h
)
