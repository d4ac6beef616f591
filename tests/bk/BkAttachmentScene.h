/*
 * Gives each test a new frame and universe and builds the object tree from the top down:
 * assemblies, then parts in them, then points on the parts. The helpers return raw pointers to
 * objects already handed to their holder, so a test may use them only until TearDown releases the
 * frame.
 */
#ifndef BK_TEST_ATTACHMENT_SCENE_H
#define BK_TEST_ATTACHMENT_SCENE_H

// A frame and universe for the attachment tests, with helpers that make named parts, points
// and assemblies.

#include "Bk/BkAssembly.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include <gtest/gtest.h>

class AttachmentScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops a frame left by an earlier test, so that instance() starts a new one.
        Bk::BkFrame::release();
        frame = Bk::BkFrame::instance();
        universe = &frame->getUniverse();
    }
    void TearDown() override { Bk::BkFrame::release(); }

    Bk::BkAssembly* assembly(const char* name, Bk::BkAssembly* parent = nullptr)
    {
        Bk::BkAssembly* a = new Bk::BkAssembly();
        a->setName(name);
        if (parent)
            parent->addSubAssembly(a);
        else
            universe->addAssembly(a);
        return a;
    }
    // A 1 kg unit box at x in the assembly.
    Bk::BkPart* part(const char* name, Bk::BkAssembly* holder, double x = 0)
    {
        Bk::BkPart* p = new Bk::BkPart(1.0);
        p->setName(name);
        p->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        p->setPosition(x, 0, 0);
        // The holder must not be null here, unlike in point().
        holder->addPart(p);
        return p;
    }
    Bk::BkAttachmentPoint* point(const char* name, Bk::BkPart* on, Bk::BkAssembly* holder)
    {
        Bk::BkAttachmentPoint* p = new Bk::BkAttachmentPoint(on);
        p->setName(name);
        // Without a holder the point joins no assembly and stays the caller's to delete.
        if (holder)
            holder->addAttachmentPoint(p);
        return p;
    }

    // The dynamics contacts the part takes part in.
    static int contactCount(const Bk::BkPart* p)
    {
        int n = 0;
        for (auto it = p->dynamicsContactBegin(); it != p->dynamicsContactEnd(); ++it)
            ++n;
        return n;
    }

    Bk::BkFrame* frame = nullptr;
    Bk::BkUniverse* universe = nullptr;
};

#endif
