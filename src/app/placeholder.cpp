namespace Corvala { void placeholder() {} }
