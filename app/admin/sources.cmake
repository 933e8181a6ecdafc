skyvane_domain_sources(
    AdminAccess.cpp AdminAccess.h
)
skyvane_screen_sources(
    AdminGateState.cpp AdminGateState.h
    AdminHomeScreenState.cpp AdminHomeScreenState.h
    AdminUserList.cpp AdminUserList.h
    AdminUsersScreenState.cpp AdminUsersScreenState.h
)
