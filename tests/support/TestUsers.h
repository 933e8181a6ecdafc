#pragma once
// A login on the installed cloud with its users/<uid> document, as a finished sign-up leaves it.
#include "AwaitTask.h"
#include "cloud/CloudApp.h"
#include "models/AppUser.h"

inline AppUser signedUpUser(const QString& email, const QString& password, const QString& name)
{
    AppUser user;
    user.uid = awaitTask(CloudApp::auth().createUser(email, password)).uid;
    user.name = name;
    user.email = email;
    awaitTask(CloudApp::documents().set(u"users/"_qs + user.uid, {{u"name"_qs, name}, {u"email"_qs, email}}, true));
    return user;
}
