#pragma once
// A login on the installed cloud with its users/<uid> document, as a finished sign-up leaves it.
#include "account/AppUser.h"
#include "AwaitTask.h"
#include "cloud/CloudApp.h"

inline AppUser signedUpUser(const QString& email, const QString& password, const QString& name)
{
    AppUser user;
    user.uid = awaitTask(CloudApp::auth().createUser(email, password)).uid;
    user.name = name;
    user.email = email;
    awaitTask(CloudApp::documents().set(QStringLiteral("users/") + user.uid, {{QStringLiteral("name"), name}, {QStringLiteral("email"), email}}, true));
    return user;
}
